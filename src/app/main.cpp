#include "app/AppDelegate.h"
#include "app/AppVersion.h"
#include "app/HotKeyCenter.h"
#include "app/PostCommand.h"
#include "app/TerminationSignals.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    if (const auto status = varnel::PostCommand::run(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    QApplication::setApplicationVersion(varnel::AppVersion::shortVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("varnel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/varnel/varnel.svg")));

    varnel::TerminationSignals terminationSignals;
    varnel::AppDelegate delegate(varnel::Platform::system(), varnel::HotKeyCenter::shared());
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
