/*
 * Builds the main window's controls at fixed positions given in twips, on a surface inside a
 * frameless scroll area that fills the window. Their tab order is chained from the focus holder
 * Command1. Build must run first: FitToScreen finds the scroll area by its object name, and
 * TrackPointer reads the controls from WindowControls and finds the surface by name. FitToScreen
 * shrinks the window to the available screen area when the surface does not fit. TrackPointer
 * routes pointer movement over chosen controls to one event filter.
 */
#include "app/WindowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

#include "app/FirstFocus.h"
#include "app/FocusRing.h"
#include "app/SurfaceColours.h"
#include "app/TextProgressBar.h"
#include "app/Twips.h"
#include "conversion/ProgressDisplay.h"
#include "listui/RowPathDelegate.h"

namespace WindowLayout {

namespace {

// A bold font of the family named here, at a fractional point size.
QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

template <typename W>
W* place(W* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// A push button in the buttons' own font.
QPushButton* pushButton(const char* name, const QString& caption, QWidget* container,
                        const QRect& geometry) {
    auto* button = place(new QPushButton(caption, container), name, geometry);
    button->setFont(arialBold(11.25));
    // Return and Enter press the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

// Command1: off the window's face, it stands for the window holding the focus as it opens.
void buildFocusHolder(QWidget& window, WindowControls& ui) {
    // -720 twips puts the left edge at -48 pixels, and 615 twips is 41 pixels wide, so the button
    // ends at -7 and lies wholly left of the visible face.
    ui.Command1 = place(new QPushButton(QStringLiteral("Command1"), &window), "Command1",
                        twipsRect(-720, 2640, 615, 495));
    QFont systemFont(QStringLiteral("MS Sans Serif"));
    systemFont.setPointSizeF(8.25);
    ui.Command1->setFont(systemFont);
}

void buildList(QWidget& window, WindowControls& ui, QAbstractItemModel* model) {
    ui.ListView1 = place(new QTreeView(&window), "ListView1", twipsRect(120, 120, 7800, 2535));
    ui.ListView1->setModel(model);
    // No expand decorations and no expanding: the list is flat rows.
    ui.ListView1->setRootIsDecorated(false);
    ui.ListView1->setItemsExpandable(false);
    ui.ListView1->setUniformRowHeights(true);
    // Shift and Ctrl with the arrows and clicks, and Ctrl+A, select several rows.
    ui.ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui.ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are never edited in place.
    ui.ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Items cannot be dragged out of the list, but files can be dropped onto it.
    ui.ListView1->setDragEnabled(false);
    ui.ListView1->setAcceptDrops(true);
    // The last column keeps the width it is given instead of filling the view, so it can be
    // widened past the view's edge, as the tooltip describes.
    ui.ListView1->header()->setStretchLastSection(false);
    // The delegate's parent is the view, so it is deleted with the view.
    ui.ListView1->setItemDelegate(new RowPathDelegate(ui.ListView1));
    ui.ListView1->setToolTip(QStringLiteral(
        "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
        "of window to reveal full names."));
}

void buildProgressBar(QWidget& window, WindowControls& ui) {
    ui.ProgressBar1 =
        place(new TextProgressBar(&window), "ProgressBar1", twipsRect(120, 6975, 7800, 405));
    // With a range of 0 to 100, the bar's value is itself a percentage.
    ui.ProgressBar1->setRange(0, 100);
    ui.ProgressBar1->setValue(0);
    ui.ProgressBar1->setTextVisible(true);
    ui.ProgressBar1->setAlignment(Qt::AlignCenter);
    ui.ProgressBar1->setText(kIdleProgressText);
}

void buildButtons(QWidget& window, WindowControls& ui) {
    // An "&" in a caption marks the letter that presses the button together with Alt.
    ui.PushButton1 = pushButton("PushButton1", QStringLiteral("&Add WAV File(s)"), &window,
                                twipsRect(120, 2750, 3840, 405));
    ui.PushButton3 = pushButton("PushButton3", QStringLiteral("Add All WAV File(s) &In Folder"),
                                &window, twipsRect(4080, 2750, 3840, 405));
    ui.PushButton2 =
        pushButton("PushButton2", kStartCaption, &window, twipsRect(120, 6455, 7800, 405));
    ui.PushButton4 = pushButton("PushButton4", QStringLiteral("&Clear List"), &window,
                                twipsRect(120, 3260, 3840, 405));
    ui.PushButton5 = pushButton("PushButton5", QStringLiteral("&Load Sample/Example Files"),
                                &window, twipsRect(4080, 3260, 3840, 405));
}

// The output choice: the two option buttons and, between them, the folder row with the
// folder and whether sources keep their sub-folders there; below them what becomes of a result
// that is already there.
void buildSaveOption(QWidget& window, WindowControls& ui) {
    ui.Frame5 = place(new QGroupBox(QStringLiteral("Save Option"), &window), "Frame5",
                      twipsRect(120, 3720, 7800, 2610));
    ui.Option1 = place(new QRadioButton(QStringLiteral("Save results to this &folder:"), ui.Frame5),
                       "Option1", twipsRect(240, 300, 3615, 255));
    ui.Option2 = place(
        new QRadioButton(QStringLiteral("Save results in folder of &original file"), ui.Frame5),
        "Option2", twipsRect(240, 1755, 3615, 255));
    // Option1 stays the selection until the stored choice is restored.
    ui.Option1->setChecked(true);
    // Frame1 sits inside Frame5 and holds the folder row; disabling Frame1 also disables the
    // folder field, its button and Check1.
    ui.Frame1 = place(new QGroupBox(ui.Frame5), "Frame1", twipsRect(480, 510, 6840, 1155));
    ui.Text1 = place(new QLineEdit(ui.Frame1), "Text1", twipsRect(240, 300, 5670, 345));
    ui.PushButton7 =
        pushButton("PushButton7", QStringLiteral("..."), ui.Frame1, twipsRect(6000, 300, 600, 345));
    ui.Check1 = place(new QCheckBox(QStringLiteral("&Keep sub-folders"), ui.Frame1), "Check1",
                      twipsRect(240, 720, 3615, 255));
    ui.Label1 = place(new QLabel(QStringLiteral("If a &result exists:"), ui.Frame5), "Label1",
                      twipsRect(240, 2190, 2055, 255));
    ui.Combo1 = place(new QComboBox(ui.Frame5), "Combo1", twipsRect(2400, 2145, 4920, 345));
    // In the order of ExistingResults.
    ui.Combo1->addItems({QStringLiteral("Replace it"), QStringLiteral("Keep it"),
                         QStringLiteral("Replace it when the source is newer")});
    // As the label's buddy, Combo1 takes the focus when the label's Alt letter is pressed.
    ui.Label1->setBuddy(ui.Combo1);
}

}  // namespace

void Build(QWidget& window, WindowControls& ui, QAbstractItemModel* listModel) {
    // 8040 by 7500 twips come to 536 by 500 pixels: (16080 + 15) / 30 = 536 and (15000 + 15) / 30
    // = 500.
    const QSize size(twips(8040), twips(7500));
    // A fixed size; FitToScreen may later fix a smaller one.
    window.setFixedSize(size);
    window.setFont(arialBold(9));
    // White with black text, so a dark desktop theme's light text cannot land on the white face.
    PaintSurface(&window, Qt::white, Qt::black);
    // The controls lie on a surface of the window's size in a scroll area that fills the window:
    // on a screen smaller than the window, the window shrinks to it and scrolls (FitToScreen).
    auto* scroller = new QScrollArea(&window);
    scroller->setObjectName(QStringLiteral("Scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // The scroll area itself takes no focus, so Tab moves among the controls only.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setGeometry(QRect(QPoint(0, 0), size));
    auto* surface = new QWidget;
    surface->setObjectName(QStringLiteral("Surface"));
    surface->resize(size);
    // setWidget hands the surface to the scroll area, which owns it from here on.
    scroller->setWidget(surface);
    // The window's own paint shows through.
    scroller->viewport()->setAutoFillBackground(false);
    surface->setAutoFillBackground(false);
    // Every control is built on the surface rather than on the window, so each one scrolls with
    // the surface.
    buildFocusHolder(*surface, ui);
    buildList(*surface, ui, listModel);
    buildProgressBar(*surface, ui);
    buildButtons(*surface, ui);
    buildSaveOption(*surface, ui);
    // The chain starts at Command1 and follows TabOrder, so every control must be built before
    // this loop.
    QWidget* previous = ui.Command1;
    for (QWidget* control : TabOrder(ui)) {
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    // FirstFocus and FocusRing are children of the window and are deleted with it.
    new FirstFocus(&window, ui.Command1, ui.ListView1);
    new FocusRing(&window);
}

void FitToScreen(QWidget& window, const QRect& available) {
    auto* scroller = window.findChild<QScrollArea*>(QStringLiteral("Scroller"));
    // Does nothing on a window that Build has not set up.
    if (!scroller || !scroller->widget()) {
        return;
    }
    const QSize whole = scroller->widget()->size();
    // Where one side is cut, the other side's scroll bar takes room as well.
    const int bar = scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
    // For example, a 536 by 500 surface and a 1024 by 400 area give 536 by 400. The height is cut,
    // so with a 16-pixel bar the width becomes min(552, 1024) = 552. The width is then not cut, so
    // the height stays 400.
    QSize size = whole.boundedTo(available.size());
    // The height is checked first. If the width, once widened for the bar, is still cut by the
    // area, the second check also adds room for the horizontal bar.
    if (size.height() < whole.height()) {
        size.setWidth(std::min(whole.width() + bar, available.width()));
    }
    if (size.width() < whole.width()) {
        size.setHeight(std::min(whole.height() + bar, available.height()));
    }
    // The scroll area takes the window's new size so it keeps filling the window.
    window.setFixedSize(size);
    scroller->setGeometry(QRect(QPoint(0, 0), size));
    // Centred, and wholly inside.
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(available.center());
    // Clamped so the window's top-left never lies above or to the left of the area.
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    window.move(placed.topLeft());
}

// Command1 is not in this list; Build puts it ahead of the first entry.
QList<QWidget*> TabOrder(const WindowControls& ui) {
    return {ui.ListView1,   ui.PushButton1, ui.PushButton3, ui.PushButton4,
            ui.PushButton5, ui.Option1,     ui.Text1,       ui.PushButton7,
            ui.Check1,      ui.Option2,     ui.Combo1,      ui.PushButton2};
}

void TrackPointer(QWidget& window, const WindowControls& ui, QObject* filter) {
    // With tracking on, a widget gets move events even when no mouse button is pressed.
    window.setMouseTracking(true);
    // The surface the controls lie on stands for the window's own face.
    QWidget* tracked[] = {ui.PushButton1,
                          ui.PushButton2,
                          ui.PushButton3,
                          ui.PushButton4,
                          ui.PushButton5,
                          ui.PushButton7,
                          ui.Frame1,
                          ui.Frame5,
                          ui.Text1,
                          ui.ListView1,
                          ui.ListView1->viewport(),
                          window.findChild<QWidget*>(QStringLiteral("Surface"))};
    for (QWidget* widget : tracked) {
        // Each tracked widget sends its moves to the filter and keeps them from reaching its
        // parents. A move is therefore reported by the innermost tracked widget, not again by its
        // tracked ancestors.
        widget->setMouseTracking(true);
        widget->setAttribute(Qt::WA_NoMousePropagation);
        widget->installEventFilter(filter);
    }
    for (QWidget* silent : {static_cast<QWidget*>(ui.Option1), static_cast<QWidget*>(ui.Option2),
                            static_cast<QWidget*>(ui.Check1), static_cast<QWidget*>(ui.Combo1),
                            static_cast<QWidget*>(ui.ProgressBar1)}) {
        // These controls also stop moves from reaching their parents but get no filter, so moves
        // over them reach neither the filter nor the tracked widget around them.
        silent->setAttribute(Qt::WA_NoMousePropagation);
    }
}

}  // namespace WindowLayout
