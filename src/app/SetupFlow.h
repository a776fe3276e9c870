#pragma once

#include "app/SetupChoices.h"
#include "app/SetupStep.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace varnel {

// What the setup wizard shows and how it moves, without any window: the current page,
// the answers so far, the texts of the page and the scripted commands. The page
// sequence follows the hover answer at once: side, hover, zone, login with hover on;
// side, hover, login with it off. The done page follows the last and is not counted.
class SetupFlow {
public:
    // A scripted command: "next", "back", "skip" or "choose:" and a decimal integer.
    struct Action {
        enum class Kind { next, back, skip, choose };
        Kind kind;
        int index = 0;

        friend bool operator==(const Action &, const Action &) = default;
    };

    explicit SetupFlow(SetupChoices choices = {}) : m_choices(std::move(choices)) {}

    SetupStep step() const { return m_step; }
    const SetupChoices &choices() const { return m_choices; }
    void setHotKey(const QString &hotKey) { m_choices.hotKey = hotKey; }

    static QList<SetupStep> sequence(bool hover);
    QList<SetupStep> sequence() const { return sequence(m_choices.hover); }

    // "Step 2 of 4", or "Done" off the sequence.
    QString counter() const;
    QString title() const;
    QString detail() const;
    // The radio buttons' titles; none on the done page.
    QStringList options() const;
    // The option that is on for the answers so far.
    int selectedIndex() const;
    // "full" on the hover page, the chosen span on the zone page; otherwise the diagram
    // shows the panel instead of the edge.
    std::optional<QString> diagramSpan() const;
    // The hot key as the user presses it ("Control + Alt + E"), or as typed.
    QString hotKeyText() const;
    QString nextTitle() const;

    // Records the answer with that index on the current page. False on the done page,
    // where there is nothing to answer.
    bool choose(int index);
    // To the next page; after the last, or from a page off the sequence, to done. On the
    // done page nothing moves: finishing is the wizard's.
    void next();
    // To the previous page; from done to the last page; the first page stays.
    void back();

    // Anything else than the four commands is nothing.
    static std::optional<Action> parse(const QString &command);

private:
    QString edgeName() const;

    SetupStep m_step = SetupStep::side;
    SetupChoices m_choices;
};

} // namespace varnel
