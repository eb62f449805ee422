/*
 * Builds the whole About window in its constructor from the facts the caller passes in, looking up
 * only the application's icon itself. The widgets are made first and then stacked in one column,
 * from the head with icon and version down to the Close button. The texts are not refreshed
 * afterwards, so other facts need a new dialog.
 */
#include "views/AboutDialog.h"

#include "services/L10n.h"
#include "views/IconLabel.h"
#include "views/SelectableLabel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AboutDialog::AboutDialog(const Facts &facts, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"aboutDialog"_s);
    setWindowTitle(L10n::tr("关于 Tolvane"));

    auto *icon = new IconLabel(this);
    // The application's own icon, also where the desktop's theme has none of it.
    const QIcon appIcon =
        QApplication::windowIcon().isNull() ? QIcon(u":/tolvane.svg"_s) : QApplication::windowIcon();
    icon->setIcon(appIcon, 64);
    auto *title = new QLabel(L10n::tr("Tolvane·随笔"), this);
    QFont titleFont = title->font();
    // Scaled from the label's own size, so the title follows the user's font: 10 points become 15.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *version = SelectableLabel::make(this, L10n::format("版本 %@", {facts.version}));
    version->setObjectName(u"version"_s);
    auto *summary = new QLabel(L10n::tr("在电脑上写下此刻的随笔，通过局域网送到手机上的「Tolvane」。"), this);
    summary->setWordWrap(true);

    auto *places = new QFormLayout;
    auto *dataFolder = SelectableLabel::make(this, facts.dataFolder);
    dataFolder->setObjectName(u"dataFolder"_s);
    auto *settingsFile = SelectableLabel::make(this, facts.settingsFile);
    settingsFile->setObjectName(u"settingsFile"_s);
    places->addRow(L10n::tr("数据文件夹："), dataFolder);
    places->addRow(L10n::tr("设置文件："), settingsFile);

    // As packaging/copyright states it.
    auto *licence = new QLabel(
        L10n::tr("© 2026 The Tolvane developers. 保留所有权利：未授予复制、修改或再分发本软件的许可。"),
        this);
    licence->setObjectName(u"licence"_s);
    licence->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a button box, so its click arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    // Stretch 0 keeps the icon at its own width at the top, while the text column's stretch of 1
    // takes the rest of the row.
    head->addWidget(icon, 0, Qt::AlignTop);
    auto *headText = new QVBoxLayout;
    headText->addWidget(title);
    headText->addWidget(version);
    head->addLayout(headText, 1);
    layout->addLayout(head);
    layout->addWidget(summary);
    layout->addSpacing(6);
    layout->addLayout(places);
    layout->addSpacing(6);
    layout->addWidget(licence);
    layout->addWidget(buttons);
    // Word-wrapped labels can be laid out very narrow and tall; this keeps the paragraphs
    // readable.
    setMinimumWidth(440);
}
