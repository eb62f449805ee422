/*
 * Shows and edits the settings of the model server: where it is, which model to use, how long to
 * wait, plus a test button. User input goes through slots into the ComposerViewModel. What is
 * displayed comes back from the ModelServerPreferences object it exposes, whose change signals
 * trigger the update methods. These read the current state afresh and rewrite their widgets, so
 * they can run in any order and repeatedly once the constructor has built the widgets. Widgets
 * whose signals would write a refreshed value back to the model are blocked meanwhile.
 */
#include "views/ModelServerPreferencesView.h"

#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/SelectableLabel.h"
#include "views/ViewStyle.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

// Keeps a reference to the model, which must therefore outlive the view. The widgets are created
// first, then connected, then filled from the current settings, because the handlers and update
// methods use the widget pointers unchecked.
ModelServerPreferencesView::ModelServerPreferencesView(ComposerViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("modelServerPreferences"));
    setWindowTitle(L10n::tr("模型服务"));
    auto *form = new QFormLayout(this);
    // Some platform styles, such as the one on macOS, keep form fields at their size hint; this
    // lets the address field and the wrapped rows use the full width.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto *where = new QVBoxLayout;
    m_automatic = new QRadioButton(L10n::tr("自动查找本机的模型服务"), this);
    m_automatic->setObjectName(QStringLiteral("automaticServerButton"));
    m_manual = new QRadioButton(L10n::tr("使用这个地址："), this);
    m_manual->setObjectName(QStringLiteral("manualServerButton"));
    auto *group = new QButtonGroup(this);
    group->addButton(m_automatic);
    group->addButton(m_manual);
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("serverAddressField"));
    m_address->setPlaceholderText(QStringLiteral("http://127.0.0.1:8080/v1"));
    m_address->setClearButtonEnabled(true);
    auto *manualRow = new QHBoxLayout;
    manualRow->addWidget(m_manual);
    manualRow->addWidget(m_address, 1);
    // Addresses, model names and the servers' messages come from outside: plain text.
    m_addressError = SelectableLabel::make(this);
    m_addressError->setObjectName(QStringLiteral("serverAddressError"));
    ViewStyle::setColor(m_addressError, QPalette::WindowText, ViewStyle::red(palette()));
    where->addWidget(m_automatic);
    where->addLayout(manualRow);
    where->addWidget(m_addressError);
    form->addRow(L10n::tr("服务地址："), where);

    m_addresses = SelectableLabel::make(this);
    m_addresses->setObjectName(QStringLiteral("triedAddresses"));
    ViewStyle::setColor(m_addresses, QPalette::WindowText, ViewStyle::secondary(palette()));
    form->addRow(L10n::tr("依次尝试："), m_addresses);

    auto *summaryRow = new QHBoxLayout;
    m_summary = SelectableLabel::make(this);
    m_summary->setObjectName(QStringLiteral("serverSummary"));
    m_refreshButton = new QPushButton(L10n::tr("重新查找"), this);
    m_refreshButton->setObjectName(QStringLiteral("refreshServerButton"));
    // Inside a dialog an auto-default button would be pressed by Return, for example when the user
    // ends the address with it.
    m_refreshButton->setAutoDefault(false);
    summaryRow->addWidget(m_summary, 1);
    summaryRow->addWidget(m_refreshButton, 0, Qt::AlignTop);
    form->addRow(L10n::tr("结果："), summaryRow);

    m_modelBox = new QComboBox(this);
    m_modelBox->setObjectName(QStringLiteral("modelBox"));
    // The list is refilled while the view is open, so the box has to resize with its contents and
    // not just at the first show.
    m_modelBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(L10n::tr("模型："), m_modelBox);

    m_timeout = new QSpinBox(this);
    m_timeout->setObjectName(QStringLiteral("timeoutBox"));
    m_timeout->setRange(ModelServerPreferences::minimumTimeoutSeconds(),
                        ModelServerPreferences::maximumTimeoutSeconds());
    // Written once the user is done typing, not at every digit.
    m_timeout->setKeyboardTracking(false);
    auto *timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(m_timeout);
    timeoutRow->addWidget(new QLabel(L10n::tr("秒内没有回答就放弃，保留原文"), this), 1);
    form->addRow(L10n::tr("等待时间："), timeoutRow);

    auto *testRow = new QHBoxLayout;
    m_testButton = new QPushButton(L10n::tr("测试"), this);
    m_testButton->setObjectName(QStringLiteral("testServerButton"));
    m_testButton->setAutoDefault(false);
    m_testButton->setToolTip(L10n::tr("向模型发送一个很短的请求"));
    m_testResult = SelectableLabel::make(this);
    m_testResult->setObjectName(QStringLiteral("testResult"));
    testRow->addWidget(m_testButton, 0, Qt::AlignTop);
    testRow->addWidget(m_testResult, 1);
    form->addRow(QString(), testRow);

    // An empty endpoint asks for the automatic search. Turning this button off writes nothing, and
    // the typed address stays in the disabled field, so switching back to manual applies it again.
    connect(m_automatic, &QRadioButton::toggled, this, [this](bool on) {
        m_address->setEnabled(!on);
        if (on)
            m_model.setModelServerEndpoint(QString());
    });
    connect(m_manual, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        // The field can take the focus because unchecking the automatic button has enabled it.
        // With an empty field the model keeps its setting until applyAddress gets some text.
        m_address->setFocus(Qt::OtherFocusReason);
        if (!m_address->text().trimmed().isEmpty())
            applyAddress();
    });
    connect(m_address, &QLineEdit::editingFinished, this, &ModelServerPreferencesView::applyAddress);
    connect(m_refreshButton, &QPushButton::clicked, this, [this] { m_model.refreshModelServer(); });
    // activated comes from a choice by the user, not from setCurrentIndex, so refilling the box
    // never changes the setting.
    connect(m_modelBox, &QComboBox::activated, this,
            [this](int index) { m_model.setModelName(m_modelBox->itemData(index).toString()); });
    connect(m_timeout, &QSpinBox::valueChanged, this,
            [this](int seconds) { m_model.setModelTimeoutSeconds(seconds); });
    connect(m_testButton, &QPushButton::clicked, this, [this] { m_model.testModelServer(); });

    // Must not be null, as it is used unchecked. The signals are bound to this one object while
    // the update methods ask the model again each time, so it has to stay the same for the life of
    // the view.
    const ModelServerPreferences *server = m_model.modelServer();
    connect(server, &ModelServerPreferences::settingsChanged, this,
            &ModelServerPreferencesView::updateSettings);
    connect(server, &ModelServerPreferences::endpointErrorChanged, this, [this] {
        m_addressError->setText(m_model.modelServer()->endpointError());
        // Hidden when empty, so that the label takes no room in the layout.
        m_addressError->setVisible(!m_addressError->text().isEmpty());
    });
    connect(server, &ModelServerPreferences::surveyChanged, this, &ModelServerPreferencesView::updateSurvey);
    connect(server, &ModelServerPreferences::testChanged, this, &ModelServerPreferencesView::updateTest);

    // The toggle handlers are already connected, so checking a button below runs them: the manual
    // one applies the text set here, which is the stored endpoint itself.
    m_address->setText(server->endpoint());
    (server->isAutomatic() ? m_automatic : m_manual)->setChecked(true);
    m_address->setEnabled(!server->isAutomatic());
    m_addressError->hide();
    updateSettings();
    updateSurvey();
    updateTest();
}

// Also runs when the window system shows the window again, for example after it was minimised, so
// that starts a new search too.
void ModelServerPreferencesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // What the servers say now, not when the section was last open.
    m_model.refreshModelServer();
}

void ModelServerPreferencesView::applyAddress()
{
    // editingFinished also comes when the field loses the focus, which may be after the user has
    // gone over to automatic; the leftover text must not replace that choice.
    if (!m_manual->isChecked())
        return;
    const QString text = m_address->text().trimmed();
    // An empty field leaves the choice as it is until an address is typed.
    if (text.isEmpty())
        return;
    m_model.setModelServerEndpoint(text);
}

// Leaves the address and the radio buttons alone, so a change of another setting does not
// overwrite an address being typed.
void ModelServerPreferencesView::updateSettings()
{
    const ModelServerPreferences *server = m_model.modelServer();
    // setValue would otherwise emit valueChanged and send the value straight back to the model
    // that just reported it.
    const QSignalBlocker blockTimeout(m_timeout);
    m_timeout->setValue(server->timeoutSeconds());
    updateModels();
}

void ModelServerPreferencesView::updateSurvey()
{
    const ModelServerPreferences *server = m_model.modelServer();
    QStringList lines;
    // One line per address in the order given, the deciding one marked. With two rows and the
    // second deciding, the first starts with three spaces and the second with the arrow.
    for (const ModelServerPreferences::AddressRow &row : server->addresses())
        lines.append((row.isDeciding ? QStringLiteral("▸ ") : QStringLiteral("   ")) + row.address +
                     QStringLiteral(" — ") + row.status);
    m_addresses->setText(lines.join(QLatin1Char('\n')));
    // The searching text stands in only while there is no summary; one that is still present
    // during a new search stays visible.
    m_summary->setText(server->isSurveying() && server->serverSummary().isEmpty() ? L10n::tr("正在查找…")
                                                                                  : server->serverSummary());
    m_refreshButton->setEnabled(!server->isSurveying());
    updateModels();
}

// Rebuilds the whole box, since both a changed setting and a new survey can alter the entries or
// the selection.
void ModelServerPreferencesView::updateModels()
{
    const ModelServerPreferences *server = m_model.modelServer();
    const QString chosen = server->modelName();
    const QSignalBlocker block(m_modelBox);
    m_modelBox->clear();
    // The item data holds the plain model name, apart from the label with its remarks; empty data
    // means no particular model is chosen.
    m_modelBox->addItem(L10n::tr("服务器的第一个对话模型"), QString());
    bool chosenListed = chosen.isEmpty();
    for (const ListedModel &listed : server->models()) {
        if (listed.isEmbeddingOnly) {
            // Shown so the list matches the server's, but it cannot polish.
            m_modelBox->addItem(L10n::format("%@（仅用于嵌入，不能润色）", {listed.id}), listed.id);
            // The item just added is the last row. Disabling it stops the user from picking it,
            // but it can still be made current below if it is the stored choice.
            if (auto *items = qobject_cast<QStandardItemModel *>(m_modelBox->model()))
                items->item(m_modelBox->count() - 1)->setEnabled(false);
        } else {
            m_modelBox->addItem(listed.id, listed.id);
        }
        if (listed.id == chosen || listed.id == chosen + QStringLiteral(":latest"))
            chosenListed = true;
    }
    // The setting is kept and shown even when the server does not list it (now).
    if (!chosenListed)
        m_modelBox->addItem(L10n::format("%@（服务器未列出）", {chosen}), chosen);
    // An exact name wins over the tagged one. If "abc" is chosen and only "abc:latest" is listed,
    // the first search gives -1 and the second finds the row, so no extra entry is needed.
    int index = m_modelBox->findData(chosen);
    if (index < 0)
        index = m_modelBox->findData(chosen + QStringLiteral(":latest"));
    // Falls back to row 0, the server's first chat model, should neither search find a row.
    m_modelBox->setCurrentIndex(std::max(index, 0));
}

void ModelServerPreferencesView::updateTest()
{
    const ModelServerPreferences *server = m_model.modelServer();
    // Keeps a second test from being started here while one is running.
    m_testButton->setEnabled(!server->isTesting());
    // The text turns red only when no test is running and the last one did not succeed, so a
    // running test is never shown as a failure.
    m_testResult->setText(server->testResult());
    ViewStyle::setColor(m_testResult, QPalette::WindowText,
                        server->isTesting() || server->testSucceeded() ? ViewStyle::secondary(palette())
                                                                       : ViewStyle::red(palette()));
}
