#pragma once

#include <QObject>

class QSocketNotifier;

namespace varnel {

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit on the main thread, so a
// logout or a kill still writes pending edits before the process ends.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

private:
    static void handle(int signal);
    QSocketNotifier *m_notifier = nullptr;
    bool m_quitting = false;
};

} // namespace varnel
