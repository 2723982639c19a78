// The puzzle pieces game: daily tasks that earn pieces, seven puzzles the pieces complete, pieces
// held five times turned into other pieces or alchemy elements, and a finished puzzle exchanged
// for a mailed reward and a step up the puzzle titles. The server keeps the game; the dialog asks
// for the whole state again after every change it causes.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MsgMapDlg.h"
#include "PaidRequest.h"
#include "dialog/pieces/PiecesData.h"

namespace Ctl2D {
class CCtlElement;
}

struct PuzzleRecord {
    uint32_t id = 0;
    uint32_t transformPrice = 0;
    bool complete = false;
    int pieceCount = 0;
    std::string normalPicture;
    std::string greyPicture;
    std::vector<std::string> unchecked, checked, show, masks;
};

class CPiecesDlg final : public CMsgMapDlg {
public:
    static constexpr const char* kLayout = "PiecesDlg\\PiecesDlg.xml";
    static constexpr uint16_t MSG_INFO_REQ = 62001;
    static constexpr uint16_t MSG_INFO_ACK = 62002;
    static constexpr uint16_t MSG_OPEN_REQ = 62003;
    static constexpr uint16_t MSG_OPEN_ACK = 62004;
    static constexpr uint16_t MSG_ACCEPT_REQ = 62005;
    static constexpr uint16_t MSG_ACCEPT_ACK = 62006;
    static constexpr uint16_t MSG_OBTAIN_REQ = 62007;
    static constexpr uint16_t MSG_OBTAIN_ACK = 62008;
    static constexpr uint16_t MSG_ABANDON_REQ = 62009;
    static constexpr uint16_t MSG_ABANDON_ACK = 62010;
    static constexpr uint16_t MSG_CHANGE_REQ = 62011;
    static constexpr uint16_t MSG_CHANGE_ACK = 62012;
    static constexpr uint16_t MSG_ALCHEMY_REQ = 62015;
    static constexpr uint16_t MSG_ALCHEMY_ACK = 62016;
    static constexpr uint16_t MSG_PRICE_REQ = 62017;
    static constexpr uint16_t MSG_PRICE_ACK = 62018;
    static constexpr uint16_t MSG_TRANSFORM_REQ = 62019;
    static constexpr uint16_t MSG_TRANSFORM_ACK = 62020;
    static constexpr uint16_t MSG_EXCHANGE_REQ = 62021;
    static constexpr uint16_t MSG_EXCHANGE_ACK = 62022;
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_USER_INFO_ACK = 2001;
    static constexpr uint16_t MSG_TITLE_REQ = 4092;
    static constexpr uint16_t MSG_TITLE_ACK = 4093;
    static constexpr int kPuzzles = 7;
    static constexpr int kPieces = 7;
    static constexpr int kDayLimit = 10;
    static constexpr int kFreeTasks = 5;
    static constexpr int kTargetRandom = 0;
    static constexpr uint32_t kTitleCard = 100054;

    CPiecesDlg();
    ~CPiecesDlg() override;

    void RegisterHandlers() override;
    void CreateLayout() override;
    void Update() override;

    // Puzzle records with their pictures for the own player's gender; `hasPicture` tells whether
    // the archive holds a piece picture (the piece count follows from it).
    void BuildPuzzles(const std::function<bool(const std::string&)>& hasPicture);
    static bool PackHasPicture(const std::string& name);

    int32_t GetSelectedPiece() const { return m_nSelectedPiece; }
    int32_t GetSelectedPuzzle() const { return m_nSelectedPuzzle; }
    int32_t GetTransformTarget() const { return m_nTarget; }
    int32_t GetAccepted() const { return m_nAccepted; }
    const PuzzleRecord& GetPuzzle(int index) const { return m_puzzles[static_cast<size_t>(index)]; }
    const std::map<int32_t, PiecesTask>& GetTasks() const { return m_tasks; }
    void SetTasks(std::map<int32_t, PiecesTask> tasks) { m_tasks = std::move(tasks); }
    uint32_t GetPrice(int index) const { return m_prices[static_cast<size_t>(index)]; }
    // Pictures last given to the named picture control or piece button (empty when none).
    std::string GetShownPicture(const std::string& control) const;
    // The picture put into the award box after a transform.
    const std::string& GetAwardPicture() const { return m_awardPicture; }

private:
    void OnOpenAck(plat::CMsg& msg);
    void OnInfoAck(plat::CMsg& msg);
    void OnUserInfoAck(plat::CMsg& msg);
    void OnPriceAck(plat::CMsg& msg);
    void OnAcceptAck(plat::CMsg& msg);
    void OnAbandonAck(plat::CMsg& msg);
    void OnChangeAck(plat::CMsg& msg);
    void OnObtainAck(plat::CMsg& msg);
    void OnTitleAck(plat::CMsg& msg);
    void OnAlchemyAck(plat::CMsg& msg);
    void OnTransformAck(plat::CMsg& msg);
    void OnExchangeAck(plat::CMsg& msg);

    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAccept(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAbandon(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnChange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSubmit(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRankButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRankPicked(Ctl2D::CCtlElement* source, uint32_t index);
    void OnPuzzleButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPieceButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTransformMaterial(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTransformPiece(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnExchange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTransformStep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTransform(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTransformCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    void Request(uint16_t id);
    // The paid request of that id: accepting a task beyond the free ones, changing it, a transform.
    CPaidRequest<bool>* PaidOf(uint16_t requestId);
    // `spends`: the request costs M coins and waits for the security password.
    void Ask(const std::string& text, plat::CMsg message, bool spends = false);
    void ShowTaskInfo(const PiecesTaskInfo& info);
    void SetAccepted(int32_t accepted);
    void ShowPuzzle();
    void ShowSelectedPieceCount();
    void FillPuzzleButtons(int first);
    void FillTransformWindow();
    void ClosePieceWindow();
    void ShowPicture(const std::string& control, const std::string& picture);
    int32_t PieceCountOf(int32_t key) const;

    int32_t m_nSelectedPiece = 1;
    int32_t m_nSelectedPuzzle = 1;
    int32_t m_nTarget = kTargetRandom;
    int32_t m_nAccepted = 0;
    int32_t m_nObtain = 0;
    int m_nRankRows = 0;
    std::array<PuzzleRecord, kPuzzles + 1> m_puzzles{};
    std::array<uint32_t, 6> m_prices{};
    std::map<int32_t, PiecesTask> m_tasks;
    std::map<int32_t, uint32_t> m_counts;
    std::map<int32_t, uint32_t> m_ids;
    std::map<std::string, std::string> m_shown;
    std::string m_awardPicture;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // M-coin steps: sent once through the security password, the windows locked until the answer.
    CPaidRequest<bool> m_acceptPaid{CPaidRequestBase::LockControls({"WinPiecesSys", "WinTransformPiece"})};
    CPaidRequest<bool> m_changePaid{CPaidRequestBase::LockControls({"WinPiecesSys", "WinTransformPiece"})};
    CPaidRequest<bool> m_transformPaid{CPaidRequestBase::LockControls({"WinPiecesSys", "WinTransformPiece"})};
};
