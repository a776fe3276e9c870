#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace varnel {

// One pane of the Settings window: sections of labelled rows, the labels in a column of
// their own, right-aligned, each row's hint in small secondary text under its control.
// Scrolls vertically when the window is shorter than the form.
class SettingsForm : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int labelWidth = 130;
    static constexpr int hintWidth = 320;

    explicit SettingsForm(QWidget *parent = nullptr);

    void addSection(const QString &title);
    // An empty label shows nothing in the label column; a hint goes under the control.
    void addRow(const QString &label, QWidget *control, const QString &hint = {});

    // The height the whole form wants at the form's width.
    int fittingHeight(int width) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    // Small text in the secondary colour of the palette.
    QLabel *hintLabel(const QString &text);
    void recolourHints();

    QWidget *m_document;
    QVBoxLayout *m_rows;
    QList<QLabel *> m_hints;
};

} // namespace varnel
