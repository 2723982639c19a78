// Loading a window layout and finding, showing, enabling and labelling controls by name, for the
// states and dialogs. Names are taken verbatim; a name that is not registered does nothing.
#pragma once

#include <string>

class CNoticeDlg;

namespace Ctl2D {
class CCtl3StateButton;
class CCtlBase;
}

namespace plat {
class CMsg;
}

// Builds a dialog screen from a layout of the UI pack; `disableMain` also disables the main layer.
void LoadUIWindow(const char* path, bool disableMain);
Ctl2D::CCtlBase* FindControl(const std::string& name);
void ShowControl(const std::string& name, bool show);
void HideControl(const std::string& name);
void EnableControl(const std::string& name, bool enable);
void DisableControl(const std::string& name);
// Restarts or stops the timed UI effect of that name, when the screen has one.
void RestartAnimation(const std::string& name);
void StopAnimation(const std::string& name);
// `prefix` followed by each number of first..last in decimal.
void ShowControlRange(const std::string& prefix, int first, int last, bool show);
void HideControlRange(const std::string& prefix, int first, int last);
void SetControlTipText(const std::string& name, const std::string& text);
// Gives a static control the frames of a picture of the UI pack ("Set\\name"); nothing while the
// picture is not loaded.
void SetControlPicture(const std::string& name, const std::string& picture);
// The check button of a cell of the room lists ("roomchk<cell>"), in the hall and both lobbies.
Ctl2D::CCtl3StateButton* RoomCellButton(int cell);
// Opens the message box of kind `style` with the text (the caption, when given, as its first
// line); when the player confirms it (OK, Yes or Accept), `message` goes to the server.
CNoticeDlg* ShowMessageBoxMsg(const std::string& text, int style, const std::string& caption,
                              const plat::CMsg& message);
