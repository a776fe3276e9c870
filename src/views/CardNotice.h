#pragma once

#include <QString>
#include <QStringList>

namespace varnel {

// A message a card shows above its text about its note's file, with the answers it offers
// (buttons, in order). A notice without text is none.
struct CardNotice {
    QString text;
    QStringList choices;

    bool isNone() const { return text.isEmpty(); }
    bool operator==(const CardNotice &) const = default;
};

} // namespace varnel
