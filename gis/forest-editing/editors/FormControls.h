#pragma once

// The controls of a form model by name: their text, pick-list items, check
// mark, whether they show and take input, the font colour of labels and
// their hints. The window that
// shows the form reads and writes them; scripts and tests do the same
// without a window. An unknown name reads empty, unchecked and visible.

#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>

namespace pluvo {

// Font colours of labels.
enum : int { fcBlack = 0, fcBlue = 1, fcRed = 2 };

// A number shown with at most four decimals, trailing zeros dropped, in the
// user's decimal separator ("0.####").
inline QString FormatUpTo4Decimals(double value)
{
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

class FormControls {
public:
    QString Text(const QString &control) const { return m_texts.value(control); }
    void SetText(const QString &control, const QString &text) { m_texts[control] = text; }
    QStringList Items(const QString &control) const { return m_items.value(control); }
    void SetItems(const QString &control, const QStringList &items) { m_items[control] = items; }
    bool Checked(const QString &control) const { return m_checked.value(control, false); }
    void SetChecked(const QString &control, bool on) { m_checked[control] = on; }
    bool ControlVisible(const QString &control) const { return m_visible.value(control, true); }
    void SetControlVisible(const QString &control, bool on) { m_visible[control] = on; }
    int FontColor(const QString &control) const { return m_fontColors.value(control, fcBlack); }
    void SetFontColor(const QString &control, int color) { m_fontColors[control] = color; }
    // Whether a control takes input (a disabled one shows but does not).
    bool ControlEnabled(const QString &control) const { return m_enabled.value(control, true); }
    void SetControlEnabled(const QString &control, bool on) { m_enabled[control] = on; }
    QString Hint(const QString &control) const { return m_hints.value(control); }
    void SetHint(const QString &control, const QString &hint) { m_hints[control] = hint; }

protected:
    ~FormControls() = default;

private:
    QMap<QString, QString> m_texts;
    QMap<QString, QStringList> m_items;
    QMap<QString, bool> m_checked;
    QMap<QString, bool> m_visible;
    QMap<QString, int> m_fontColors;
    QMap<QString, QString> m_hints;
    QMap<QString, bool> m_enabled;
};

} // namespace pluvo
