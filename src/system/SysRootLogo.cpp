// The start-up logo, drawn over the whole screen until the first frame.
#include "system/ScreenPicture.h"
#include "system/SysRoot.h"

void CSysRoot::ShowLogo() { PresentPictureAtOnce(m_hLogo, 0, 0, 800, 600); }
