/*
 * Defines the app's settings as constants that pair a key with a default, and lists them as text
 * through all(). The constants hold no stored value: callers pass a Settings object to read or
 * write one. They are built during static initialisation, so another file's static initialiser
 * must not use them, or call all(), before main() starts.
 */
#include "platform/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace StoredSettings {

const SettingValue<bool> autoFlushOnConnect{u"tolvane.mac.autoFlushOnConnect"_s, true};

const SettingValue<QString> localModelEndpoint{u"tolvane.mac.localModel.endpoint"_s, {}};
const SettingValue<QString> localModelName{u"tolvane.mac.localModel.name"_s, {}};
// The bounds are inclusive and apply on reading: a stored "0" or "86401" counts as absent, so
// value() gives 120.
const SettingValue<int> localModelTimeoutSeconds{u"tolvane.mac.localModel.timeoutSeconds"_s, 120,
                                                 std::pair{1, 86400}};

const SettingValue<QString> syncedPolishLevel{u"tolvane.mac.syncedPolishLevel"_s, u"moderate"_s};
const SettingValue<QString> syncedPersonalStyle{u"tolvane.mac.syncedPersonalStyle"_s, u"default"_s};

const SettingValue<QString> clientId{u"tolvane.mac.clientId"_s, {}};

const SettingValue<QByteArray> trustedPhones{u"tolvane.mac.trustedPhones.v1"_s, {}};
const SettingValue<QByteArray> trustedPhoneServices{u"tolvane.mac.trustedPhoneServices.v1"_s, {}};
const SettingValue<QByteArray> manualPhones{u"tolvane.mac.manualPhones.v1"_s, {}};

const SettingValue<QString> colorScheme{u"tolvane.mac.colorScheme"_s, u"system"_s};

const SettingValue<bool> globalShortcutEnabled{u"tolvane.mac.globalShortcut.enabled"_s, false};
// Super+Alt+M: no desktop's default has it (GNOME, Plasma and Xfce keep Super with Alt for a few
// arrows and the screen reader), and apps leave Super to the desktop, so it takes nothing from
// them either; Ctrl+Alt+M is an editor's command in IDEs.
const SettingValue<QString> globalShortcutKeys{u"tolvane.mac.globalShortcut.keys"_s, u"Meta+Alt+M"_s};

const SettingValue<QString> legacyPairingCode{u"tolvane.mac.pairingPin"_s, {}};

namespace {

// The words match the two that Settings::boolean() accepts, so the listed default can be typed
// into the file as it stands.
Description describe(const SettingValue<bool> &setting)
{
    return {setting.key(), u"bool"_s, setting.defaultValue() ? u"true"_s : u"false"_s, {}};
}

Description describe(const SettingValue<int> &setting)
{
    QString range;
    // Bounds of 1 and 86400 become "1–86400"; an int setting declared without bounds leaves the
    // range empty.
    if (const auto &bounds = setting.bounds())
        range = u"%1–%2"_s.arg(bounds->first).arg(bounds->second);
    return {setting.key(), u"int"_s, QString::number(setting.defaultValue()), range};
}

Description describe(const SettingValue<QString> &setting)
{
    return {setting.key(), u"text"_s, setting.defaultValue(), {}};
}

Description describe(const SettingValue<QByteArray> &setting)
{
    return {setting.key(), u"JSON"_s, QString::fromUtf8(setting.defaultValue()), {}};
}

} // namespace

// The list is built afresh on each call, and the setting's type picks the describe() overload, so
// a setting of a new type does not compile here until it has its own. Keep the order of the
// declarations in the header.
QList<Description> all()
{
    return {describe(autoFlushOnConnect),
            describe(localModelEndpoint),
            describe(localModelName),
            describe(localModelTimeoutSeconds),
            describe(syncedPolishLevel),
            describe(syncedPersonalStyle),
            describe(clientId),
            describe(trustedPhones),
            describe(trustedPhoneServices),
            describe(manualPhones),
            describe(colorScheme),
            describe(globalShortcutEnabled),
            describe(globalShortcutKeys),
            describe(legacyPairingCode)};
}

} // namespace StoredSettings
