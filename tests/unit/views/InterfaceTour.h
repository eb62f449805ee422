#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Installs the string tables for an interface language ("zh", "en", "ja" or "ko") as the program
// does: ours from the test's resources (":/i18n/tolvane_<language>", none for Chinese, whose texts
// are the sources) and Qt's own; the ones installed before are removed. False when ours is missing.
bool installInterfaceLanguage(const QString &language);

// Opens, one at a time, every window, popover, menu and dialog the composer can show, in states
// that show their texts (a phone connected and one to pair, a queue, a history, a photo, errors,
// the discovery hint), and calls `visit` while each is on screen with what it is. The popovers,
// menus and dialogs are found through the view objects, so one added to them is visited too. The
// moments and phone names are the user's own: `userTexts` lists them.
class InterfaceTour
{
public:
    using Visit = std::function<void(QWidget *shown, const QString &what)>;

    static void run(const Visit &visit);
    static QStringList userTexts();
};
