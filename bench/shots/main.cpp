// Writes pictures of the panel, the cards and the small views, light and dark, for a
// person to look at: `varnel_shots FOLDER`. Nothing here is checked; the tests check.
#include "Shots.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

namespace varnel::shots {

namespace {
QString folder;
} // namespace

QString directory()
{
    return folder;
}

bool save(const QImage &image, const QString &name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (image.save(path))
        return true;
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
}

bool save(QWidget &widget, const QString &name)
{
    return save(widget.grab().toImage(), name);
}

} // namespace varnel::shots

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The panel's notes and settings go to a folder of their own, never the user's.
    QTemporaryDir support;
    qputenv("VARNEL_SUPPORT_DIR", support.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    varnel::shots::folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(varnel::shots::folder);
    using namespace varnel::shots;
    bool saved = true;
    for (bool (*page)() : {cards, smallViews, noteTextView, panel, panelTexts, palette})
        saved &= page();
    std::printf("pictures in %s\n", qPrintable(varnel::shots::folder));
    return saved ? 0 : 1;
}
