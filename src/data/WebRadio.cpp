#include "data/WebRadio.h"

#include "platform/core/Registry.h"
#include "platform/shell/Process.h"
#include "platform/shell/Shell.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

CWebRadio* g_pWebRadio = nullptr;

constexpr const char* RADIO_SETTINGS_KEY = "Software\\Tolq\\Lumenstep";

std::string RadioSetting(const char* name) {
    return plat::RegGetString(plat::RegRoot::CurrentUser, RADIO_SETTINGS_KEY, name).value_or(std::string());
}

}  // namespace

CWebRadio::CWebRadio() { g_pWebRadio = this; }

CWebRadio::~CWebRadio() {
    if (g_pWebRadio == this) g_pWebRadio = nullptr;
}

CWebRadio* CWebRadio::Instance() { return g_pWebRadio; }

void CWebRadio::Init() {
    savedVolume = 0;
    m_strProgram = RadioSetting(PLAYER_VALUE);
    m_strPage = RadioSetting(PAGE_VALUE);
}

void CWebRadio::Start() {
    if (!ready) return;
    // Only a configured program, and only ever on a web page: the address is handed over as one
    // argument, never through a shell.
    if (!m_strProgram.empty() && plat::IsWebAddress(m_strPage))
        m_process = plat::StartProcess({m_strProgram, m_strPage});
    else
        m_process = 0;
    if (m_process == 0) LOG_WARNING("CWebRadio::Start", "radio player not started");
    ready = 0;
    // The radio counts as playing even without a player, so that Stop restores the music.
    CUserSettings* settings = CUserSettings::Instance();
    savedVolume = settings ? settings->GetBGVolume() : 0;
    if (settings) settings->SetBGVolume(RADIO_BG_VOLUME);
}

void CWebRadio::Stop() {
    if (ready) return;
    plat::EndProcess(m_process);
    m_process = 0;
    ready = 1;
    if (CUserSettings* settings = CUserSettings::Instance()) settings->SetBGVolume(uint8_t(savedVolume));
}
