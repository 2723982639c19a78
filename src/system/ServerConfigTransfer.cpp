// The blocks the server sends in pieces: a new "serverconfig.dat" (message 2072) and the judge
// script (message 2103). Every piece is bounded by the block's announced size, and the size by a
// fixed limit; a new configuration replaces the file only once it is whole and deciphers to a
// configuration of this client.
#include <cstdio>
#include <string>

#include "MsgHelpers.h"
#include "platform/core/Path.h"
#include "system/DiskFile.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

namespace {

constexpr const char* kConfigTempFile = "serverconfig.dat.new";

constexpr int32_t LAST_PIECE = 1;

}  // namespace

void CServerConfig::AbandonConfigTransfer(const char* reason, bool lastPiece) {
    LOG_ERROR("CServerConfig::ReceiveConfigPiece", std::string("server configuration refused: ") + reason);
    m_newConfig.clear();
    m_newConfig.shrink_to_fit();
    m_nNewConfigSize = 0;
    m_nRecvOffset = 0;
    m_bConfigTransfer = false;
    // The block's later pieces carry no size of their own: until its last piece they are not
    // the start of a new block.
    m_bSkipToLastPiece = !lastPiece;
}

void CServerConfig::ReceiveConfigPiece(plat::CMsg& msg) {
    int32_t kind = 0;
    CMsgReadU32(msg, kind);
    if (msg.IsBad()) return AbandonConfigTransfer("message too short", false);
    if (kind == 0) return;
    const bool last = kind == LAST_PIECE;

    if (m_bSkipToLastPiece) {
        if (last) m_bSkipToLastPiece = false;
        return;
    }
    if (!m_bConfigTransfer) {
        uint32_t total = 0;
        CMsgReadU32(msg, total);
        if (msg.IsBad()) return AbandonConfigTransfer("message too short", last);
        if (total == 0 || total > MAX_CONFIG_BLOCK) return AbandonConfigTransfer("block size out of range", last);
        m_newConfig.assign(total, 0);
        m_nNewConfigSize = total;
        m_nRecvOffset = 0;
        m_bConfigTransfer = true;
    }

    uint32_t pieceSize = 0;
    CMsgReadU32(msg, pieceSize);
    if (msg.IsBad()) return AbandonConfigTransfer("message too short", last);
    if (pieceSize > m_nNewConfigSize - m_nRecvOffset) return AbandonConfigTransfer("piece runs past the block", last);
    if (!msg.ReadData(m_newConfig.data() + m_nRecvOffset, pieceSize)) {
        return AbandonConfigTransfer("piece shorter than its size", last);
    }
    m_nRecvOffset += pieceSize;

    if (!last) return;
    if (m_nRecvOffset != m_nNewConfigSize) return AbandonConfigTransfer("block ended early", true);
    if (SaveReceivedConfig()) {
        Clear();
        Load();
    }
}

bool CServerConfig::SaveReceivedConfig() {
    std::vector<uint8_t> block;
    block.swap(m_newConfig);
    const bool whole = m_bConfigTransfer && m_nRecvOffset == m_nNewConfigSize;
    m_bConfigTransfer = false;
    m_nNewConfigSize = 0;
    m_nRecvOffset = 0;
    if (!whole) return false;

    ServerConfigBody body;
    const ServerConfigStatus status = ReadServerConfigImage(block.data(), block.size(), ServerConfigKey(), body);
    if (status != ServerConfigStatus::Ok) {
        LOG_ERROR("CServerConfig::SaveReceivedConfig",
                  status == ServerConfigStatus::Damaged ? "server configuration refused: damaged block"
                                                        : "server configuration refused: wrong tag");
        return false;
    }

    // Write beside the file and rename over it, so a failed write never leaves half a file.
    CDiskFile file;
    bool written = file.OpenWrite(kConfigTempFile, 1) &&
                   file.Write(block.data(), static_cast<uint32_t>(block.size())) == block.size();
    file.Close();
    if (written) {
        written = std::rename(plat::ResolveGamePath(kConfigTempFile).c_str(), plat::ResolveGamePath(SERVER_CONFIG_FILE).c_str()) == 0;
    }
    if (!written) {
        std::remove(plat::ResolveGamePath(kConfigTempFile).c_str());
        LOG_ERROR("CServerConfig::SaveReceivedConfig", "serverconfig.dat could not be written");
    }
    return written;
}

void CServerConfig::AbandonJudgeScript(const char* reason) {
    LOG_ERROR("CServerConfig::ReceiveJudgeScriptPiece", std::string("judge script piece refused: ") + reason);
    // A complete script stays usable; an incomplete one is dropped so that it is asked for again.
    if (m_bJudgeScriptComplete) return;
    m_judgeScript.clear();
    m_nJudgeScriptOffset = 0;
    m_bJudgeScriptTransfer = false;
}

void CServerConfig::ReceiveJudgeScriptPiece(plat::CMsg& msg) {
    int32_t lastFlag = 0;
    CMsgReadU32(msg, lastFlag);
    if (!m_bJudgeScriptTransfer) {
        int32_t total = 0;
        CMsgReadU32(msg, total);
        if (msg.IsBad()) return AbandonJudgeScript("message too short");
        if (total <= 0 || static_cast<uint32_t>(total) > MAX_JUDGE_SCRIPT) return AbandonJudgeScript("size out of range");
        m_judgeScript.assign(static_cast<size_t>(total), '\0');
        m_nJudgeScriptOffset = 0;
        m_bJudgeScriptTransfer = true;
    }
    int32_t pieceSize = 0;
    CMsgReadU32(msg, pieceSize);
    if (msg.IsBad()) return AbandonJudgeScript("message too short");
    if (pieceSize < 0 || static_cast<uint32_t>(pieceSize) > m_judgeScript.size() - m_nJudgeScriptOffset) {
        return AbandonJudgeScript("piece runs past the script");
    }
    if (!msg.ReadData(m_judgeScript.data() + m_nJudgeScriptOffset, static_cast<size_t>(pieceSize))) {
        return AbandonJudgeScript("piece shorter than its size");
    }
    m_nJudgeScriptOffset += static_cast<uint32_t>(pieceSize);
    if (lastFlag == LAST_PIECE) {
        if (m_nJudgeScriptOffset != m_judgeScript.size()) return AbandonJudgeScript("script ended early");
        m_bJudgeScriptComplete = true;
    }
}

void CServerConfig::WriteClientInfo(plat::CMsg& msg) const {
    msg << m_strTag;
    CMsgWriteU32(msg, m_nVersion);
}
