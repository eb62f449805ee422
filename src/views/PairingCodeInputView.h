#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class QLineEdit;
class QTimer;
class QVariantAnimation;

// The entry for the phone's four-digit pairing code: four boxes with a blinking caret in the next
// box to fill. Underneath, one ordinary line edit holds the focus and does the typing, deleting,
// pasting and input methods; the boxes only draw its content. It knows nothing about pairing: it
// edits a code given by the caller, shows an error state when told, and reports Return.
//
// Binding: the caller sets the code with setCode() whenever its value changes and writes back
// every codeEdited() (the user's edits, and the filtered form of a code it was given that held more
// than four digits or other characters).
class PairingCodeInputView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool hasError READ hasError WRITE setHasError NOTIFY hasErrorChanged)
    Q_PROPERTY(bool isFocused READ isFocused NOTIFY isFocusedChanged)
    Q_PROPERTY(bool cursorVisible READ isCursorVisible NOTIFY cursorVisibleChanged)
public:
    static constexpr int kDigitCount = 4;

    explicit PairingCodeInputView(QWidget *parent = nullptr);
    ~PairingCodeInputView() override;

    QString code() const { return m_code; }
    void setCode(const QString &code);

    bool hasError() const { return m_hasError; }
    void setHasError(bool hasError);

    // Whether the hidden field holds the keyboard focus.
    bool isFocused() const { return m_isFocused; }
    // The caret's blink phase; false whenever the field is not focused.
    bool isCursorVisible() const { return m_cursorVisible; }

    // The box that takes the next digit while focused, or -1 (no focus, or all four filled).
    int activeBoxIndex() const;
    // The digit shown in box index, or an empty text.
    QString digitAt(int index) const;
    // The border colour box index settles on for the current state.
    QColor borderColor(int index) const;
    // Where box index lies, in this widget's coordinates.
    QRect boxGeometry(int index) const;

    QLineEdit *textField() const { return m_field; }

    // Keeps the characters with a numeric value, the first four of them.
    static QString filtered(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void focusField();

Q_SIGNALS:
    void codeChanged(const QString &code);
    void codeEdited(const QString &code);
    void submitted();
    void hasErrorChanged(bool hasError);
    void isFocusedChanged(bool isFocused);
    void cursorVisibleChanged(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct BoxLook
    {
        QColor fill;
        QColor border;
        qreal borderWidth = 1;
        qreal shadow = 0; // 0 none, 1 the active box's full shadow
        QString digit;
        qreal digitPresence = 0;
        // While a digit is replaced, the outgoing one fades beside the incoming one.
        QString leavingDigit;
        qreal leavingPresence = 0;
    };

    void onFieldTextChanged(const QString &text);
    void applyCode(const QString &code);
    void setFocused(bool focused);
    void setCursorVisible(bool visible, bool animated);
    void restartBlink();
    void retargetBoxes();
    BoxLook targetLook(int index) const;
    BoxLook currentLook(int index) const;
    QRectF boxRect(int index) const;
    const QImage &shadowImage(const QSizeF &boxSize);
    QStringList digits() const;

    QLineEdit *m_field = nullptr;
    QString m_code;
    bool m_hasError = false;
    bool m_isFocused = false;
    bool m_cursorVisible = false;
    qreal m_caretOpacity = 0;

    QTimer *m_blinkTimer = nullptr;
    QVariantAnimation *m_caretAnimation = nullptr;
    QVariantAnimation *m_boxAnimation = nullptr;
    std::array<BoxLook, kDigitCount> m_from;
    std::array<BoxLook, kDigitCount> m_to;
    bool m_looksReady = false;

    QImage m_shadow;
    QSizeF m_shadowBoxSize;
    qreal m_shadowRatio = 0;
};
