// The small views (symbols, keycaps, handles, rules) and the note editor, light and dark.
#include "Shots.h"
#include "views/DragHandle.h"
#include "views/KeycapView.h"
#include "views/NoteHighlighter.h"
#include "views/NoteTextView.h"
#include "views/PointerButton.h"
#include "views/ResizeGrip.h"
#include "views/RuleView.h"
#include "views/SymbolIcon.h"
#include "views/UI.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace varnel;

using shots::inBothAppearances;

bool shots::smallViews()
{
    bool saved = true;
    inBothAppearances([&saved](const QString &appearance) {
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&sheet);
        auto *icons = new QHBoxLayout;
        for (const QString &symbol : SymbolIcon::symbolNames()) {
            auto *button = new PointerButton;
            button->setIcon(SymbolIcon::tinted(symbol, UI::secondaryText().resolved(), 16));
            button->setIconSize(QSize(16, 16));
            button->setToolTip(symbol);
            icons->addWidget(button);
        }
        column->addLayout(icons);
        column->addWidget(new RuleView(false, UI::rule().resolved()));
        auto *row = new QHBoxLayout;
        row->addWidget(new KeycapView(QStringLiteral("Ctrl+F")));
        row->addWidget(new KeycapView(QStringLiteral("esc")));
        row->addWidget(new DragHandle);
        auto *grip = new ResizeGrip;
        grip->setFixedSize(16, 56);
        row->addWidget(grip);
        row->addWidget(new RuleView(true, UI::rule().resolved()));
        auto *bigger = new QLabel;
        bigger->setPixmap(
            SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle.fill"), QColor(220, 140, 0), 32));
        row->addWidget(bigger);
        row->addStretch();
        column->addLayout(row);
        sheet.resize(560, 120);
        sheet.show();
        QApplication::processEvents();
        saved &= shots::save(sheet, "small-views-" + appearance);
    });
    return saved;
}

bool shots::noteTextView()
{
    bool saved = true;
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("attachments"));
    QImage picture(640, 360, QImage::Format_ARGB32);
    {
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 640, 360);
        gradient.setColorAt(0, QColor(60, 120, 200));
        gradient.setColorAt(1, QColor(240, 170, 60));
        painter.fillRect(picture.rect(), gradient);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(48);
        painter.setFont(font);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("picture"));
    }
    picture.save(folder.filePath(QStringLiteral("attachments/picture.png")));
    inBothAppearances([&](const QString &appearance) {
        NoteTextView view;
        view.setFrameShape(QFrame::NoFrame);
        view.highlighter()->setAttachmentsBase(folder.path());
        view.setPlainText(QStringLiteral("Groceries\n"
                                         "- [ ] milk\n"
                                         "- [x] eggs, bought this morning\n"
                                         "  * [ ] indented task\n"
                                         "Plain line after the tasks.\n"
                                         "![](attachments/picture.png)\n"
                                         "Between the images.\n"
                                         "![](attachments/gone-2025.png)\n"
                                         "The end."));
        view.highlighter()->refreshMarkers();
        view.resize(360, 520);
        view.show();
        QApplication::processEvents();
        saved &= shots::save(view, "note-text-view-" + appearance);
    });
    return saved;
}
