// The play's message table. Each message goes to its handler first, then, rewound, to the open
// result dialog and the partner-game dialog.
#include <algorithm>
#include <string>

#include "DlgBase.h"
#include "MsgHelpers.h"
#include "note/NewNote.h"
#include "note/NoteGemRows.h"
#include "note/NoteMgr.h"
#include "state/SharedReplies.h"
#include "state/play/StateGameplay.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kGameplayWeddingValueNtf = 22002;

}  // namespace

void CStateGameplay::OnMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    switch (id) {
        case MSG_TIME_SAMPLE_ACK:
            // The clock follows the server only while the song runs and no result is shown.
            if (m_nPhase >= 4 && !m_pResultDlg) OnTimeSampleAck(this, msg);
            break;
        case MSG_CHALLENGE_TASK_NTF:
            ShowChallengeTaskText(msg);
            break;
        case MSG_SONG_START_NTF:
            OnSongStartNtf(msg);
            break;
        case MSG_SEGMENT_SCORE_ACK:
        case MSG_SEGMENT_SCORE2_ACK:
            OnSegmentResult(msg);
            break;
        case MSG_FRIEND_LIST_ACK:
            RefreshFriendChat();
            break;
        case MSG_SONG_RESULT_NTF:
            OnSongResultNtf(msg);
            break;
        case MSG_PACKET_PRIZE_NTF:
            OnPacketPrizeNtf(msg);
            break;
        case MSG_PACKET_PRIZE_LIST_NTF:
            OnPacketPrizeListNtf(msg);
            break;
        case MSG_ANGEL_PRIZE_NTF:
            OnAngelPrizeNtf(msg);
            break;
        case MSG_NOTE_ROWS_NTF:
            // The opponent's gem rows; without a note engine there is no board to show them on.
            if (m_pNoteMgr && m_pNoteMgr->Note())
                m_pNoteMgr->Note()->Gems().StoreReceivedRows(msg.GetPayload(), msg.GetPayloadSize());
            break;
        case kGameplayWeddingValueNtf: {
            int32_t value = 0;
            CMsgReadU32(msg, value);
            if (msg.IsBad()) LOG_WARNING("CStateGameplay::OnMessage", "short message 22002 dropped");
            break;
        }
        default:
            if (OnPlayNotice(msg)) break;
            // The other ids of the table are answered by the play's drivers and ceremonies; until
            // a handler is installed for its mode the message goes only to the dialogs.
            break;
    }
    if (m_pResultDlg) {
        msg.Clear();
        m_pResultDlg->OnMessage(msg);
    }
    if (m_pPartnerDlg) {
        msg.Clear();
        m_pPartnerDlg->OnMessage(msg);
    }
}
