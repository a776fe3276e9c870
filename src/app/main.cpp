#include "app/AppDelegate.h"
#include "app/AppVersion.h"
#include "app/CommandLine.h"
#include "app/HotKeyCenter.h"
#include "app/TerminationSignals.h"
#include "app/TraylessDesktop.h"
#include "app/WaylandSession.h"
#include "model/Settings.h"
#include "panel/PanelController.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before any display is opened: --help, --version and the verbs that
    // drive the running program.
    if (const auto status = varnel::CommandLine::run(argc, argv))
        return *status;

    varnel::WaylandSession::chooseXcbWhereNeeded();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    QApplication::setApplicationVersion(varnel::AppVersion::shortVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("varnel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/varnel/varnel.svg")));

    varnel::SingleInstance instance;
    switch (instance.claim()) {
    case varnel::SingleInstance::Claim::owned:
        break;
    case varnel::SingleInstance::Claim::taken: {
        QString error;
        if (instance.activateRunning(&error))
            return 0;
        std::fprintf(stderr, "varnel: another Varnel is running but did not answer: %s\n", qPrintable(error));
        return 1;
    }
    case varnel::SingleInstance::Claim::noBus:
        std::fputs("varnel: no session bus, so a Varnel already running cannot be found and the "
                   "automation commands are off\n",
                   stderr);
        break;
    }

    varnel::TerminationSignals terminationSignals;
    varnel::AppDelegate delegate(varnel::Platform::system(), varnel::HotKeyCenter::shared());
    // A second start (the launcher, autostart twice) brings the panel of this one. Without
    // a tray it is the one way in, so it hides the panel again too.
    QObject::connect(&instance, &varnel::SingleInstance::activated, &delegate, [&delegate] {
        varnel::PanelController *controller = delegate.controller();
        if (!controller)
            return;
        if (varnel::TraylessDesktop::detected())
            controller->toggle();
        else
            controller->show(false);
    });
    delegate.applicationDidFinishLaunching();
    if (varnel::TraylessDesktop::detected()) {
        const bool hotKeyWorks = !delegate.problems().contains(varnel::Problem::hotKey);
        varnel::TraylessDesktop::announce(
            hotKeyWorks ? std::optional(varnel::settings().hotKeyChord().spelled()) : std::nullopt);
    }
    return QApplication::exec();
}
