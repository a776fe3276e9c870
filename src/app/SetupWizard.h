#pragma once

#include "app/SetupChoices.h"
#include "app/SetupFlow.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace varnel {

class HotKeyRecorder;
class SetupDiagramView;

// The "Set Up Varnel" window: one question a page (which edge, whether resting the
// pointer there opens the panel and on which part of the edge, start at login), the hot
// key recorder on the hover page, and a last page that sums the answers up. It changes
// no setting: it ends exactly once, with the answers when the user finishes, with none
// when the user skips or closes it, and its owner applies them.
class SetupWizard : public QWidget {
    Q_OBJECT

public:
    explicit SetupWizard(const SetupChoices &choices, QWidget *parent = nullptr);
    ~SetupWizard() override;

    SetupStep step() const { return m_flow.step(); }
    const SetupChoices &choices() const { return m_flow.choices(); }
    bool isFinished() const { return m_finished; }
    // Its pause hooks are the owner's: recording must not toggle the panel.
    HotKeyRecorder *recorder() const { return m_recorder; }
    SetupDiagramView *diagram() const { return m_diagram; }

    // The answer with that index on the current page.
    void choose(int index);
    // Continue, or on the last page "Try It Now", which ends the wizard with the answers.
    void next();
    void back();
    // Ends the wizard without answers.
    void skip();
    // "next", "back", "skip", "choose:N"; anything else is ignored.
    void automate(const QString &command);

    // Shows the window in the middle of the screen and gives it the keyboard.
    void present();

    // Why the answers cannot be saved (config.json cannot be read), said on the last page
    // before the user finishes; empty when they can.
    void setStoreProblem(const QString &problem);

signals:
    // Once: the answers when the user finished, nothing when the wizard was skipped or
    // closed. The window is closed by then.
    void ended(const std::optional<varnel::SetupChoices> &choices);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();
    void renderOptions();
    // A new page starts the keyboard at its answer, or at "Try It Now" when it has none.
    void focusAnswer();
    void end(const std::optional<SetupChoices> &choices);
    void applyAppearance();

    SetupFlow m_flow;
    bool m_finished = false;
    bool m_placed = false;
    std::optional<SetupStep> m_renderedStep;
    QLabel *m_stepLabel;
    QLabel *m_titleLabel;
    QLabel *m_detailLabel;
    QLabel *m_storeProblem;
    SetupDiagramView *m_diagram;
    QLabel *m_icon;
    QVBoxLayout *m_options;
    QWidget *m_optionsBox;
    QList<QRadioButton *> m_radios;
    QStringList m_optionTitles;
    QWidget *m_recorderRow;
    HotKeyRecorder *m_recorder;
    QPushButton *m_skipButton;
    QPushButton *m_backButton;
    QPushButton *m_nextButton;
};

} // namespace varnel
