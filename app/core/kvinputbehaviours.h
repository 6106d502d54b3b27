#pragma once

#include <QList>

class QCoreApplication;
class QDialog;
class QEvent;
class QKeyEvent;
class QPushButton;
class QWidget;

/**
 * Input rules that many windows of the program share:
 *  - the mouse wheel never changes a combo box, spin box or double spin box;
 *  - dialogs shown inside other windows do not close on Escape; a list passes it on to its window;
 *  - in list dialogs Up and Down, when the focused child does not use them, move the focus;
 *  - list dialogs clear their filter field edtPinYin each time they are shown.
 */
namespace KVInputBehaviours {

/** Installs the wheel rule for every combo and spin box of the application; main() calls it
 *  once after creating the application object. Calling it again does nothing. */
void installWheelGuard(QCoreApplication* app);

/** Every integer spin box of the application (whole-yuan prices among them) refuses a typed
 *  decimal point with a warning and selects its text, instead of dropping the point silently and
 *  reading "12.5" as 125; main() calls it once. Calling it again does nothing. */
void installWholeNumberGuard(QCoreApplication* app);

/** For the key-press handler of an embedded dialog: true (the event accepted) for Escape,
 *  which the handler then drops; false for every other key, which goes on as usual. */
bool swallowEmbeddedEscape(QKeyEvent* event);

/** For the key-press handler of a list embedded in another window: true for Escape, which the
 *  handler then drops without closing the list; the event is left unaccepted, so that it goes on
 *  to the window around the list, which closes as from any other field. False for other keys. */
bool passEmbeddedEscape(QKeyEvent* event);

/** For the event filter a list dialog installs on itself: handles Up and Down (and Escape
 *  when asked) of a key press that reached the dialog; true when the event is consumed. An
 *  embedded dialog leaves a consumed Escape unaccepted, so that its window still closes. */
bool handleListDialogKey(QWidget* dialog, QEvent* event, bool consumeEscape = false);

/** Moves the keyboard focus to the next (or previous) widget of the window's tab chain. */
bool moveFocusInTabChain(QWidget* window, bool next);

/** Installs on the dialog a filter that applies handleListDialogKey, for dialogs that do not
 *  filter their own events. */
void installListDialogKeys(QWidget* dialog, bool consumeEscape = false);

/** For an edit form: Enter in one of its fields presses `save`, the form's default button, and
 *  no other. A focused button still takes Enter itself; Enter inside an embedded dialog (a list),
 *  an item view or one of the `ownEnter` containers (fields with an Enter of their own) presses
 *  nothing of the form. */
void installEnterSaves(QDialog* form, QPushButton* save, const QList<QWidget*>& ownEnter = {});

/** Installs on the dialog a filter that empties its child QLineEdit "edtPinYin" whenever the
 *  dialog is shown. */
void installClearFilterOnShow(QWidget* dialog);

} // namespace KVInputBehaviours
