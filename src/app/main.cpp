#include "app/PostCommand.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const auto status = varnel::PostCommand::run(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    return 0;
}
