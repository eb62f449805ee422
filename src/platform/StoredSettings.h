#pragma once

#include "platform/SettingValue.h"

#include <QList>

// Every setting the app keeps in its settings file (Settings), with its key, type, default and
// range. The keys are the dotted names the app has always used and never change: existing files
// must keep working. To add a setting, declare it here, list it in all() and in the README's
// list of settings (ReadmeTest compares the two).
namespace StoredSettings {

// Send the pending queue by itself when a trusted phone comes online.
extern const SettingValue<bool> autoFlushOnConnect;

// The model server's base URL ("http://127.0.0.1:8080/v1"); empty tries the usual local
// addresses in turn.
extern const SettingValue<QString> localModelEndpoint;
// A model id as the server lists it; empty takes the server's first chat model.
extern const SettingValue<QString> localModelName;
// Whole seconds one answer may take: a server that never answers must not keep the composer
// polishing for ever.
extern const SettingValue<int> localModelTimeoutSeconds;

// The polish level and style the phone last sent (their raw values).
extern const SettingValue<QString> syncedPolishLevel;
extern const SettingValue<QString> syncedPersonalStyle;

// This computer's id (a UUID) in every request to the phone.
extern const SettingValue<QString> clientId;

// The trusted phones' records without their codes, and the service each was paired through (JSON).
extern const SettingValue<QByteArray> trustedPhones;
extern const SettingValue<QByteArray> trustedPhoneServices;
// The addresses typed by hand, as a JSON array of "host:port" texts.
extern const SettingValue<QByteArray> manualPhones;

// The colour scheme chosen in Preferences: "system" follows the desktop, "light" or "dark" keeps
// that one whatever the desktop says.
extern const SettingValue<QString> colorScheme;

// The key combination that brings the composer forward anywhere on the desktop (in
// QKeySequence's portable text), and whether it is bound. Off until the user turns it on: on
// GNOME it is written into the desktop's own settings.
extern const SettingValue<bool> globalShortcutEnabled;
extern const SettingValue<QString> globalShortcutKeys;

// Where early versions kept the pairing code in the clear; only read, to move it into the
// keyring, and then removed.
extern const SettingValue<QString> legacyPairingCode;

// One line of the list: what a reader of the file needs to know of a setting.
struct Description
{
    QString key;
    QString type;        // "bool", "int", "text" or "JSON"
    QString defaultText; // as the file would hold it; empty for none
    QString range;       // "1–86400" for a number, else empty
};

// Every declared setting, in the order above.
QList<Description> all();

} // namespace StoredSettings
