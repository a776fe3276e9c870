/*
 * Presents a range of real numbers through an integer QSlider whose position 0 stands for the
 * minimum. A user's move goes out as valueChanged, computed from the position by value(); the
 * label is not touched on that path. Text reaches the label only through setValue, so it stays
 * empty until the first call, and the owner has to answer a change with setValue to keep it
 * current.
 */
#include "app/settings/ValueSlider.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <cmath>
#include <utility>

namespace varnel {

ValueSlider::ValueSlider(const QString &key, double minimum, double maximum, int stepsPerUnit, Unit unit,
                         QWidget *parent)
    : QWidget(parent), m_firstStep(std::lround(minimum * stepsPerUnit)), m_stepsPerUnit(stepsPerUnit),
      m_unit(std::move(unit)), m_slider(new QSlider(Qt::Horizontal, this)), m_label(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_slider->setObjectName(key);
    // Positions count from the minimum: 0.5 to 1.0 at 100 steps per unit gives a first step of 50
    // and positions 0 to 50, and position 35 reads back as 85 / 100 = 0.85.
    m_slider->setRange(0, int(std::lround(maximum * stepsPerUnit) - m_firstStep));
    m_slider->setFixedWidth(220);
    m_slider->setTracking(true);
    row->addWidget(m_slider);

    m_label->setObjectName(key + QStringLiteral(".display"));
    // Digits of one width, so the label does not jitter while dragging.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setFixedWidth(52);
    row->addWidget(m_label);
    row->addStretch();
    refreshLabelColor();

    connect(m_slider, &QSlider::valueChanged, this, [this] { emit valueChanged(value()); });
}

double ValueSlider::value() const
{
    return double(m_firstStep + m_slider->value()) / m_stepsPerUnit;
}

void ValueSlider::setValue(double value)
{
    {
        // Blocked so that a value set by the program does not come back as a user's change.
        // QSlider clamps a position outside its range, while the label below still shows the value
        // as given.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(int(std::lround(value * m_stepsPerUnit) - m_firstStep));
    }
    m_label->setText(valueText(value, m_unit));
}

QString ValueSlider::valueText(double value, const Unit &unit)
{
    if (unit.percent)
        return QString::number(std::llround(value * 100)) + unit.suffix;
    if (unit.suffix == QLatin1String("s"))
        return QString::number(value, 'f', 2) + unit.suffix;
    return QString::number(std::llround(value)) + unit.suffix;
}

void ValueSlider::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        refreshLabelColor();
    QWidget::changeEvent(event);
}

void ValueSlider::refreshLabelColor()
{
    // Secondary while the slider works, fainter while it is greyed out.
    QPalette palette = m_label->palette();
    // Taken from this widget's Active group, so a disabled slider starts from the normal text
    // colour and the alpha alone makes it fainter. All three groups of the label get the result,
    // whichever one it is drawn with.
    QColor color = this->palette().color(QPalette::Active, QPalette::WindowText);
    color.setAlphaF(isEnabled() ? 0.55 : 0.3);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, color);
    m_label->setPalette(palette);
}

} // namespace varnel
