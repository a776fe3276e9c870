#pragma once

#include <QAbstractButton>
#include <QString>
#include <optional>
#include <utility>

namespace varnel {

// One row of the command palette: a title with the query's first occurrence in bold and,
// on the right, an accessory (the command's key, or "jump to" on the selected note). The
// selected row is filled with the accent colour; with differentiate without colour on, its
// title also starts with "▸ ". To assistive technology it is a button named by its spoken
// label that reports itself selected while it is (PaletteRowAccessible); a click, or a press
// from a reader, emits clicked.
class PaletteRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 7;
    static constexpr int titlePixels = 13;
    static constexpr int accessoryPixels = 11;

    PaletteRow(const QString &title, const QString &query, const QString &accessory,
               bool accessoryWhenSelectedOnly, const QString &spokenLabel, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    const QString &spokenLabel() const { return m_spokenLabel; }

    // What the row shows now.
    QString displayedTitle() const;
    QString displayedAccessory() const;
    // Where the bold part of the displayed title starts and how long it is; none without
    // a query or an occurrence of it.
    std::optional<std::pair<qsizetype, qsizetype>> boldRange() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont titleFont(bool bold) const;
    QFont accessoryFont() const;

    QString m_title;
    QString m_query;
    QString m_accessory;
    bool m_accessoryWhenSelectedOnly;
    QString m_spokenLabel;
    bool m_selected = false;
};

} // namespace varnel
