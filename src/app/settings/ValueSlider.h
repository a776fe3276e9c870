#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;

namespace varnel {

// A continuous slider over a range of real values with its value label beside it
// ("85%", "0.15s", "400pt"). The slider moves in steps; the label shows the value it is
// given, which need not lie on a step.
class ValueSlider : public QWidget {
    Q_OBJECT

public:
    struct Unit {
        QString suffix;
        // The value times 100 ("85%").
        bool percent = false;
    };

    // `key` names the slider and, with ".display", its label. The slider stops at
    // 1 / stepsPerUnit apart; a value is a whole number of steps divided by stepsPerUnit,
    // so 85 steps of a hundredth are exactly 0.85, as config.json then says.
    ValueSlider(const QString &key, double minimum, double maximum, int stepsPerUnit, Unit unit,
                QWidget *parent = nullptr);

    double value() const;
    // Moves the slider without emitting valueChanged and rewrites the label.
    void setValue(double value);

    QSlider *slider() const { return m_slider; }
    QLabel *label() const { return m_label; }

    // Percent: the value times 100, rounded half away from zero. Unit "s": two decimals.
    // Otherwise the value rounded half away from zero. The suffix follows.
    static QString valueText(double value, const Unit &unit);

signals:
    // The user moved the slider (every intermediate position while dragging).
    void valueChanged(double value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshLabelColor();

    long m_firstStep;
    int m_stepsPerUnit;
    Unit m_unit;
    QSlider *m_slider;
    QLabel *m_label;
};

} // namespace varnel
