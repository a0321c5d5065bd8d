#pragma once

#include <QList>
#include <QString>

#include "app/WindowControls.h"

class QAbstractItemModel;
class QObject;
class QRect;
class QWidget;

// The main window's controls as the window shows them: made, named, placed and put in their
// Tab order. The list gets its model from the window.
namespace WindowLayout {

inline const QString kStartCaption = QStringLiteral("&Start Converting");
inline const QString kStopCaption = QStringLiteral("&Stop Converting");

// Sizes and paints the window and makes every control, the list showing listModel.
void Build(QWidget& window, WindowControls& ui, QAbstractItemModel* listModel);

// Fits the window into the available part of its screen (screen coordinates) and places it
// there, centred: where the screen is smaller than the window, the window takes the screen's
// size and its controls scroll.
void FitToScreen(QWidget& window, const QRect& available);

// The Tab order: top to bottom and left to right, with "Start Converting" after the choices
// it depends on. A control that joins the window joins here.
QList<QWidget*> TabOrder(const WindowControls& ui);

// Movement without a pressed button reaches only the controls that track it, each through the
// filter (which sets the pointer over it); nothing passes a movement on to the control below.
void TrackPointer(QWidget& window, const WindowControls& ui, QObject* filter);

}  // namespace WindowLayout
