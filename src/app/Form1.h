#pragma once

#include <QCursor>
#include <QElapsedTimer>
#include <QList>
#include <QModelIndex>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/WindowControls.h"
#include "app/WindowHooks.h"
#include "common/BusyState.h"
#include "common/MousePointer.h"
#include "conversion/OutputPath.h"
#include "listui/ListEvents.h"

class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class FileList;
class FileListModel;
class ConversionRun;
class IntakeQueue;
class ListCommands;
class RowReordering;
class RowSelection;
class RunNotices;
class RunNotifier;

// The main window. It owns the controls and hands each event to the part of the program that
// owns the behaviour.
class Form1 final : public QWidget,
                    public BusyState,
                    public PointerSetting,
                    public ListEventHandlers {
    Q_OBJECT
public:
    explicit Form1(WindowHooks hooks = {}, QWidget* parent = nullptr);
    ~Form1() override;

    // The Tab order (see WindowLayout).
    QList<QWidget*> tabOrder() const;

    FileList& fileList() const { return *fileList_; }
    FileListModel* listModel() const { return listModel_; }
    // Which row of the list is selected, and where the rows are shown.
    RowSelection& rowSelection() const { return *rowSelection_; }
    // The state of dragging rows into a new order.
    RowReordering& rowReordering() const { return *rowReordering_; }

    // The start-up sequence; runs once before the window is first shown.
    void Form_Load();

    // The window's pointer setting: 0 default, 1 arrow, 11 hourglass, 99 the custom image.
    int mousePointer() const override { return mousePointer_; }
    void setMousePointer(int value) override;
    // Busy while a folder walk or a conversion run is under way; the hourglass shows meanwhile.
    bool isBusy() const override { return busyWork_ > 0; }
    void beginBusy() override;
    void endBusy() override;
    // The custom image loaded at start-up (the hand), if any.
    const std::optional<QCursor>& customPointer() const { return customPointer_; }

    // Every addition to the list goes through it, in the order the user asked for them.
    IntakeQueue& intakeQueue() const { return *intakeQueue_; }

    // The conversion run of "Start Converting".
    ConversionRun& conversionRun() const { return *conversionRun_; }
    // The output choice as the run reads it for each file.
    OutputChoice outputChoice() const;
    // Stops the run under way, as the Escape key does; nothing without one.
    void stopConverting();
    // The run's notices to the desktop; replaceable for tests.
    void setRunNotifier(std::unique_ptr<RunNotifier> notifier);
    // The list's keys and context menu.
    ListCommands& listCommands() const { return *listCommands_; }

    // Command handlers.
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton7_Click();
    void Option1_Click();
    void Option2_Click();
    void Text1_Change();
    void Check1_Click();
    void Combo1_Click();

    // List handlers.
    void ListView1_OLEDragOver(QDragMoveEvent* event) override;
    void ListView1_OLEDragDrop(QDropEvent* event) override;
    void ListView1_KeyDown(int key, Qt::KeyboardModifiers shift) override;
    void ListView1_DblClick() override;
    void ListView1_ItemClick(const QModelIndex& row);
    bool ListView1_MouseDown(QMouseEvent* event) override;
    void ListView1_GotFocus(Qt::FocusReason reason) override;
    void ListView1_MouseMove(QMouseEvent* event) override;
    void ListView1_MouseUp(QMouseEvent* event) override;

    // Pointer movement over a push button, and over the window, a frame or the folder box.
    void PushButton_MouseMove();
    void Surface_MouseMove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectHandlers();
    void updateOptionTabStop();
    void Form_Unload();

    // The controls; outside the window they are found by their object names.
    WindowControls ui_;
    const WindowHooks hooks_;

    FileListModel* listModel_;
    std::unique_ptr<FileList> fileList_;
    std::unique_ptr<RowSelection> rowSelection_;
    std::unique_ptr<RowReordering> rowReordering_;
    std::unique_ptr<ConversionRun> conversionRun_;
    std::unique_ptr<IntakeQueue> intakeQueue_;
    std::unique_ptr<ListCommands> listCommands_;
    RunNotices* runNotices_ = nullptr;
    // When the click that started the run came; a second click of the same double-click is
    // not a Stop.
    QElapsedTimer startClick_;
    int mousePointer_ = 0;
    int busyWork_ = 0;
    std::optional<QCursor> customPointer_;
    bool centred_ = false;
};
