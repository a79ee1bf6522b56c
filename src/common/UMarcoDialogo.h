#pragma once
// The frame of the program's dialogs and message boxes: a title and a close
// button, never a minimise or maximise button. A dialog waits for an answer
// over the window it belongs to; minimised, it would hide that window with
// it (a window manager minimises a window's dialogs with the window, and
// some the window with its dialog), leaving nothing on the screen to answer.
//
// The window system decides in the end which buttons it draws: some offer
// minimise on every dialog whatever it asks. So a dialog prepared here also
// comes back by itself: once minimised, it and the window it belongs to are
// put back on the screen at once.

#include <Qt>

class QWidget;

// A dialog's window flags: a dialog with a title and, when `cierre`, the
// close button, and no other button (CustomizeWindowHint: the window system
// adds none of its own).
Qt::WindowFlags MarcoDialogo(bool cierre = true);

// Gives a dialog (one of the program's, a message box, a file dialog) that
// frame, keeping its window type when it is a window of its own
// (Qt::Window), and makes it come back when minimised. Before it is shown.
void PrepararDialogo(QWidget* dialogo, bool cierre = true);
