#pragma once

class IntakeQueue;
class QDragMoveEvent;
class QDropEvent;

// The list's answers to a drag: accepted only when it carries local files; a drop adds them
// and then tells in one box whatever it left out.
void AnswerFileDrag(QDragMoveEvent* event);
void TakeFileDrop(IntakeQueue& queue, QDropEvent* event);
