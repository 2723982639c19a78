// The star agency's readers: the star manager's answers (through the player manager and the
// agency screen), the agency screen's own replies, and the agency's text tables read from every
// message's bytes; the technology levels and effects those tables give are then used by clicks on
// the production dialog's settings and the academy's classrooms (two ids that are no server
// message: their bytes are the tables and the clicks).
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlListCtrl.h"
#include "AgencyLayouts.h"
#include "ControlLookup.h"
#include "FuzzMessages.h"
#include "FuzzPress.h"
#include "UiSession.h"
#include "data/CountdownMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/agency/AcademyDlg.h"
#include "dialog/agency/CustomerDlg.h"
#include "dialog/agency/DailyGradeDlg.h"
#include "dialog/agency/DetectorDlg.h"
#include "dialog/agency/ManufactureDlg.h"
#include "dialog/agency/RankDlg.h"
#include "state/agency/RecordDlg.h"
#include "dialog/agency/ResearchRoomDlg.h"
#include "platform/net/Msg.h"
#include "state/agency/StateDodozStar.h"
#include "store/AgencyStore.h"
#include "store/DodozStarMgr.h"

namespace {

// The run and the seeds both use this one array, so an id has to be listed here before a seed can
// pick it or the run's dialog choice can meet it.
const uint16_t kAgencyFuzzIds[] = {63004, 63006, 63002, 63014, 63016, 63020, 63030, 63036, 63038, 63048,
                                   63059, 63061, 2032,  63022, 63026, 63028, 63034, 63044, 63046, 63050,
                                   63053, 63055, 63057, 63063, 63065, 63067, 63071, 63073, 63077, 63089,
                                   63090, 63093, 63075,
                                   // the production and scout dialogs' answers
                                   63052, 63008, 63010, 63012, 63069, 63032, 63079, 63085, 63087, 63024, 63040, 63042,
                                   // the star record's
                                   63081, 63083,
                                   // clicks (no server message): the production settings', the academy's
                                   1, 2};

// These must stay equal to the last two entries of the id array; FuzzAgencyRun compares against
// them to keep click payloads away from the message handlers.
constexpr uint16_t kAgencyFuzzProduceClicks = 1, kAgencyFuzzAcademyClicks = 2;
// Upper bound on the clicks taken from one message, since each click also costs a frame step.
// Bytes beyond the 48th are ignored.
constexpr size_t kAgencyFuzzMostClicks = 48;

// CompanyInfo.txt for levels 1 to 51 (shelves of 30, 5 units a half hour): the production
// settings' output and the shelves' capacity read it.
std::vector<FixtureEntry> AgencyFuzzData() {
    std::string company;
    for (int level = 1; level <= 51; ++level) company += std::to_string(level) + " 30 10 5 8 1000\n";
    return {FixtureEntry{"CompanyInfo.txt", company}};
}

// Everything the agency screen needs in order to run. Members are built from top to bottom, so the
// session and the managers exist before the constructor body creates the state, and they are
// destroyed only after the destructor body has deleted it.
struct AgencyFuzzScreen {
    UiSession ui{AgencyLayouts(), nullptr, AgencyFuzzData()};
    CPlayerMgr players;
    CDodozStarMgr stars;
    CAgencyStore store;
    CCountdownMgr countdowns;
    // Owned by this struct. It is created in the constructor body rather than in an initializer
    // because the own player and the star data have to be in place first.
    CStateDodozStar* state = nullptr;
    AgencyFuzzScreen() {
        CPlayerInfo own;
        // The collect and produced seeds carry this same name, so their answers speak of the own
        // player.
        std::snprintf(own.name, sizeof own.name, "%s", "小美");
        players.AddPlayer(own, true, true);
        // The player manager gets a pointer to the member, not ownership of it; the destructor
        // takes the pointer back.
        players.SetAgencyData(&stars);
        state = new CStateDodozStar();
        state->Initialize();
    }
    ~AgencyFuzzScreen() {
        // The state is left before it is deleted, and the star data is detached only once no state
        // is there to ask for it.
        state->Leave();
        delete state;
        players.SetAgencyData(nullptr);
    }
};

// Gives one text to each table reader in turn, whatever table it was meant to be. Several results
// are dropped because the reading itself is what is exercised, but the three readers that take
// screen.stars work on the shared star manager, and the technology table goes on into the store.
void FuzzAgencyTables(AgencyFuzzScreen& screen, const std::string& table) {
    agency_tables::ParseCompanyInfo(table);
    ParseCustomerInfo(table);
    agency_tables::ReadStarExperience(table, screen.stars);
    agency_tables::ReadLevelRows(table, screen.stars);
    agency_tables::ReadCustomerNames(table, screen.stars);
    agency_tables::ParseFacilityTable(table, "DetectorInfo.txt", 5);
    agency_tables::ParseFacilityTable(table, "ResearchRoomInfo.txt", 3);
    // The level is looked up in the names that were just parsed, so this reader sees whatever text
    // the bytes produced.
    for (const TechnologyRow& row : CResearchRoomDlg::ParseTechnologyInfo(table)) CResearchRoomDlg::LevelInName(row.name);
    const AgencyTechTable tech = agency_tables::ParseTechnologyEffect(table);
    // Each technology's level from the bytes, so that any of them may have an effect.
    std::vector<uint32_t> levels;
    // One level is pushed for each technology, so both arguments of FillTechEntries have the same
    // length. A byte gives a level from 0 to 5: '1' is 49 and gives 1, a space is 32 and gives 2.
    // Technologies beyond the end of the text get level 1. The cast to uint8_t comes before the
    // remainder, as a negative char would otherwise turn into a huge unsigned level.
    for (size_t t = 0; t < tech.size(); ++t) levels.push_back(t < table.size() ? static_cast<uint8_t>(table[t]) % 6 : 1);
    screen.store.FillTechEntries(tech, levels);
    screen.store.GetEffectNumber(0, 1);
    // Research is completed only while the store has something shown, and with the same table that
    // has just filled the entries.
    if (screen.store.GetShown()) screen.store.CompleteResearch(tech);
}

// A click as the player makes it: only on a control that is shown and enabled.
Ctl2D::CCtlBase* AgencyFuzzClickable(const char* name) {
    // The null test comes first because the name may belong to a dialog that is not open. Callers
    // take a null result as "no click" and go on with the next byte.
    Ctl2D::CCtlBase* control = FindControl(name);
    return control && control->IsVisible() && !control->IsDisabled() ? control : nullptr;
}

// A byte aimed at a missing, hidden or disabled control does nothing, so any byte sequence can be
// played against any state of the dialog.
void AgencyFuzzClick(const char* name) {
    if (AgencyFuzzClickable(name)) FuzzPress(name);
}

// One of a line's buttons in a column of them (the handlers look at whether it is shown).
void AgencyFuzzLineButton(const char* name, uint32_t line) {
    // Passes the line number to the listeners as the event's argument. Both callers keep it within
    // 0 to 3, but that does not mean the line is filled at the moment, which leaves the check to
    // the handlers.
    if (Ctl2D::CCtlBase* control = AgencyFuzzClickable(name)) control->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().Fire(control, line);
}

void AgencyFuzzChoose(const char* name, int32_t row) {
    // A dynamic_cast of a null pointer is null, so a control that cannot be clicked and one that
    // is not a list are both skipped here.
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(AgencyFuzzClickable(name))) {
        // The row is selected before the listeners fire, so a handler that asks the list for its
        // selection finds the row it was told about. Callers may pass -1, which tries the case of
        // no row.
        list->SetCurSel(row);
        list->ChoiceListeners().Fire(list, row);
    }
}

void AgencyFuzzAnswer(AgencyFuzzScreen& screen, uint8_t b) {
    static constexpr const char* kAnswers[] = {"Dialog-Yes", "Dialog-No", "Dialog-OK", "Dialog-Cancel"};
    // The remainder keeps the index inside the table, so 0 answers Yes, 1 No, 2 OK, 3 Cancel and 4
    // Yes again.
    screen.ui.AnswerBox(kAnswers[b % std::size(kAnswers)]);
}

// The production dialog's settings window: a line's record, film, magazine or speed-up button, a
// time of the list, the drop-down, enter and cancel, the pages and the questions' answers.
void AgencyFuzzProduceClick(AgencyFuzzScreen& screen, uint8_t b) {
    const uint32_t line = b / 10 % 4;
    switch (b % 10) {
    case 0: AgencyFuzzLineButton("Record", line); break;
    case 1: AgencyFuzzLineButton("Film", line); break;
    case 2: AgencyFuzzLineButton("Magazine", line); break;
    case 3: AgencyFuzzLineButton("SpeedUp", line); break;
    // Rows run from -1 to 8: byte 4 gives -1, 44 gives row 3 and 94 gives row 8.
    case 4: AgencyFuzzChoose("ProduceTimeList", b / 10 % 10 - 1); break;
    case 5: AgencyFuzzClick("Dropdown"); break;
    case 6: AgencyFuzzClick("SettingEnter"); break;
    case 7: AgencyFuzzClick("SettingCancel"); break;
    // Byte 8 answers Yes and byte 18 answers No.
    case 8: AgencyFuzzAnswer(screen, b / 10); break;
    // Reached by bytes ending in 9, with the top bit choosing the direction: 9 goes to the
    // previous page, 129 to the next.
    default: AgencyFuzzClick(b & 0x80 ? "Next" : "Previous"); break;
    }
}

// The academy: a classroom, its hours, study and close, the star list, selecting and stopping.
void AgencyFuzzAcademyClick(AgencyFuzzScreen& screen, uint8_t b) {
    // Works like the production clicks but with 11 actions, so the remainder by 11 picks the
    // action and the quotient carries the row, line or answer.
    switch (b % 11) {
    // Multiples of 11 land here: 0 presses the normal classroom, while 132 is 12 * 11 with the top
    // bit set and presses the efficient one.
    case 0: AgencyFuzzClick(b & 0x80 ? "EfficientClassroom" : "NormalClassroom"); break;
    case 1: AgencyFuzzClick("TimeUp"); break;
    case 2: AgencyFuzzClick("TimeDown"); break;
    case 3: AgencyFuzzClick("Study"); break;
    case 4: AgencyFuzzClick("ClassroomClose"); break;
    case 5: AgencyFuzzClick("SelectAll"); break;
    case 6: AgencyFuzzClick("StopAll"); break;
    case 7: AgencyFuzzClick(b & 0x80 ? "Next" : "Previous"); break;
    // Rows run from -1 to 7. Byte 19 has remainder 8 and quotient 1, so it chooses row 0; byte 8
    // gives -1.
    case 8: AgencyFuzzChoose("StarList", b / 11 % 9 - 1); break;
    case 9: AgencyFuzzLineButton("Stop", b / 11 % 4); break;
    // Remainder 10 is the only one left: byte 10 answers Yes and byte 21, with quotient 1, answers
    // No.
    default: AgencyFuzzAnswer(screen, b / 11); break;
    }
}

// The bytes are the tables first (a part: the technologies the figures use), then the clicks on
// the dialog the id names, opened first where another is open; each click is followed by a frame step.
void AgencyFuzzClicks(AgencyFuzzScreen& screen, uint16_t id, const std::string& payload) {
    // The split mirrors the seeds' clicks helper, which joins the table text and the click bytes.
    // Part has to be taken before Rest, as Rest is whatever remains after it.
    FuzzInput parts(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
    FuzzAgencyTables(screen, parts.Part());
    const std::string bytes = parts.Rest();
    const bool produce = id == kAgencyFuzzProduceClicks;
    CDlgBase* open = screen.state->GetDialog();
    // A dialog of the right kind that is already open is used again, with whatever earlier
    // messages left in it. With no dialog open the cast gives null, so a new one is opened then
    // too.
    if (produce ? !dynamic_cast<CManufactureDlg*>(open) : !dynamic_cast<CAcademyDlg*>(open)) {
        screen.state->OpenDialog(produce ? static_cast<CDlgBase*>(new CManufactureDlg()) : new CAcademyDlg());
        screen.state->MainStep();
    }
    // Runs for a reused dialog as well, which gives it a step after the tables have changed and
    // before the first click.
    screen.state->MainStep();
    // The open dialog is checked again before each click because a click may close it; the bytes
    // left over are then dropped.
    for (size_t i = 0; i < bytes.size() && i < kAgencyFuzzMostClicks && screen.state->GetDialog(); ++i) {
        if (produce)
            AgencyFuzzProduceClick(screen, static_cast<uint8_t>(bytes[i]));
        else
            AgencyFuzzAcademyClick(screen, static_cast<uint8_t>(bytes[i]));
        screen.state->MainStep();
    }
}

// Takes the screen from FuzzKeep and plays the input's messages on it in order. A message goes to
// the player manager, to the state, or to both, with a suitable dialog opened beforehand, and its
// bytes are then read once more as text tables.
void FuzzAgencyRun(const uint8_t* data, size_t size) {
    AgencyFuzzScreen& screen = FuzzKeep<AgencyFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kAgencyFuzzIds, [&](plat::CMsg& msg) {
        // Returning here keeps the two click ids from ever reaching OnMessage. Their tables are
        // read inside AgencyFuzzClicks, so the reading at the end is not missed.
        if (msg.GetID() == kAgencyFuzzProduceClicks || msg.GetID() == kAgencyFuzzAcademyClicks)
            return AgencyFuzzClicks(screen, msg.GetID(), FuzzPayload(msg));
        // These three go to the player manager first. Clear readies the message for its next
        // reader, which matters for 2032 because the state handles that one too; 63004 and 63006
        // are held back from the state further down.
        if (msg.GetID() == 63004 || msg.GetID() == 63006 || msg.GetID() == 2032) {
            screen.players.OnMessage(msg);
            msg.Clear();
        }
        const uint16_t id = msg.GetID();
        // For these two the dialog must already be there when the state gets the message, so it is
        // opened here if another one, or none, is open.
        if (id == 63055 || id == 63075) {
            // The customer and daily grade dialogs read their answers after the screen.
            if (msg.GetID() == 63055 && !dynamic_cast<CCustomerDlg*>(screen.state->GetDialog()))
                screen.state->OpenDialog(new CCustomerDlg(screen.state->GetCustomers()));
            if (msg.GetID() == 63075 && !dynamic_cast<CDailyGradeDlg*>(screen.state->GetDialog()))
                screen.state->OpenDialog(new CDailyGradeDlg());
            // A dialog that was only just opened is not created yet; one step sees to that before
            // the message is handed over.
            if (screen.state->GetDialog() && !screen.state->GetDialog()->IsCreated()) screen.state->MainStep();
        } else {
            // The facility dialogs hear the state's messages after it, as when they are open: the
            // scout for its own answers and the upgrade panel's, the production dialog for the rest.
            const bool scout = id == 63008 || id == 63010 || id == 63012 || id == 63063 || id == 63069;
            const bool lab = id == 63032 || id == 63079 || id == 63034;
            const bool ranks = id == 63085 || id == 63087;
            const bool school = id == 63024 || id == 63040 || id == 63042;
            const bool record = id == 63081 || id == 63083 || id == 63014 || id == 63016 || id == 63020;
            CDlgBase* open = screen.state->GetDialog();
            // Tests whether the open dialog is of the kind the flags ask for. This chain and the
            // one that opens a dialog below have to name the same classes in the same cases, or a
            // fitting dialog would be replaced at each message.
            const bool right = open && (scout   ? dynamic_cast<CDetectorDlg*>(open) != nullptr
                                        : lab   ? dynamic_cast<CResearchRoomDlg*>(open) != nullptr
                                        : ranks ? dynamic_cast<CRankDlg*>(open) != nullptr
                                        : school ? dynamic_cast<CAcademyDlg*>(open) != nullptr
                                        : record ? dynamic_cast<CRecordDlg*>(open) != nullptr
                                                : dynamic_cast<CManufactureDlg*>(open) != nullptr);
            if (!right) {
                // The casts give the branches the common type CDlgBase*, which the conditional
                // operator needs when the classes differ.
                screen.state->OpenDialog(scout   ? static_cast<CDlgBase*>(new CDetectorDlg())
                                         : lab   ? static_cast<CDlgBase*>(new CResearchRoomDlg())
                                         : ranks ? static_cast<CDlgBase*>(new CRankDlg())
                                         : school ? static_cast<CDlgBase*>(new CAcademyDlg())
                                         : record ? static_cast<CDlgBase*>(new CRecordDlg())
                                                 : new CManufactureDlg());
                // The new dialog gets its first Process before the message arrives, so the
                // handlers do not meet it untouched.
                screen.state->GetDialog()->Process();
            }
        }
        // 63004 and 63006 have already been read by the player manager and are not passed on. The
        // step after this runs for them all the same, so the screen goes on with the new star
        // data.
        if (msg.GetID() != 63004 && msg.GetID() != 63006) screen.state->OnMessage(msg);
        screen.state->MainStep();
        // The same bytes as a text table.
        FuzzAgencyTables(screen, FuzzPayload(msg));
    });
    // A question box may still be up after the last message; closing it here keeps it from staying
    // open beyond this run.
    screen.ui.Mgr().CloseMessageBox();
}

// Builds one body for each kind of answer, then strings them together into inputs that tell a
// short story each. Bodies of one story share names and numbers, so a later message finds what an
// earlier one set up; when changing a value here, look for its partner in the other bodies.
FuzzSeeds FuzzAgencySeeds() {
    // The picks have to be made from the array the run uses, otherwise a seed would stand for a
    // different message.
    const std::span<const uint16_t> ids(kAgencyFuzzIds);
    plat::CMsg stars;
    stars << uint32_t{0} << uint32_t{1} << uint32_t{5} << std::string("甲");
    for (int i = 0; i < 6; ++i) stars << uint32_t{0x3F800000};
    stars << uint32_t{1} << uint32_t{3} << uint32_t{40} << int32_t{2};
    plat::CMsg wardrobe;
    wardrobe << uint32_t{0};
    for (int i = 0; i < 8; ++i) wardrobe << uint32_t(100 + i);
    wardrobe << uint32_t{1} << std::string("甲") << uint32_t{2} << uint32_t{700} << uint32_t{1} << int32_t{0};
    plat::CMsg info;
    info << uint32_t{0} << uint32_t{500} << uint32_t{12} << uint32_t{300} << uint32_t{20} << uint32_t{85};
    plat::CMsg shelves;
    shelves << uint32_t{0} << uint32_t{2} << uint32_t{0} << uint32_t{5} << uint32_t{1} << uint32_t{25} << uint32_t{1}
            << uint32_t{0} << uint32_t{0} << uint32_t{0};
    plat::CMsg settle;
    settle << uint32_t{0} << uint8_t{1} << uint32_t{3} << uint32_t{900} << uint32_t{1200} << uint32_t{1} << uint32_t{0}
           << uint32_t{5} << uint32_t{2} << uint32_t{9};
    plat::CMsg records;
    records << uint32_t{0} << uint32_t{1} << uint32_t{5} << std::string("") << uint32_t{1} << uint32_t{10} << uint32_t{0}
            << uint32_t{0};
    plat::CMsg collect;
    collect << uint32_t{0} << std::string("小美") << uint32_t{5} << uint32_t{10};
    plat::CMsg friends;
    friends << uint32_t{0} << uint32_t{2} << std::string("友") << uint8_t{0} << uint8_t{0} << uint32_t{0}
            << std::string("乙") << uint8_t{0} << uint8_t{0} << uint32_t{0};
    plat::CMsg page;
    // Carries a name from the friends body and follows it in the same seed.
    page << uint32_t{0} << uint32_t{1} << std::string("友") << uint32_t{22} << uint32_t{3} << uint32_t{900} << uint32_t{70}
         << uint8_t{0} << uint8_t{0} << uint32_t{1} << uint32_t{2} << uint32_t{3} << uint32_t{4} << uint32_t{5}
         << uint32_t{1} << uint32_t{1130005};
    plat::CMsg visit;
    visit << uint32_t{0} << uint32_t{2};
    // Two stars, 11 "Ann" and 12 "Bea", alike except for id, name and the one field that is 1 for
    // the first and 2 for the second.
    for (uint32_t id : {11u, 12u}) {
        visit << id << std::string(id == 11 ? "Ann" : "Bea") << uint32_t{3} << uint32_t{1} << uint32_t{id == 11 ? 1u : 2u}
              << uint32_t{1} << uint32_t{5} << uint32_t{0} << uint32_t{1} << uint32_t{2} << uint32_t{3} << uint32_t{5}
              << uint32_t{0} << uint32_t{1} << uint32_t{101} << uint32_t{7};
    }
    plat::CMsg help;
    // Names "Ann" from the visit body, so it is joined after it.
    help << uint32_t{0} << uint8_t{1} << std::string("Ann");
    plat::CMsg customers;
    customers << uint32_t{0} << uint32_t{3} << uint32_t{5} << uint32_t{10} << uint32_t{1} << uint32_t{900} << uint32_t{20}
              << uint32_t{4} << uint32_t{7} << uint32_t{1} << uint32_t{9};
    plat::CMsg serve;
    // Repeats the 3 and 5 that open the customers body after its first field, and comes after that
    // body in its seed.
    serve << uint32_t{0} << uint32_t{3} << uint32_t{5} << uint32_t{2} << uint8_t{1};
    plat::CMsg school;
    // Names a star from the stars body, which is sent first in the same seed.
    school << uint32_t{0} << uint32_t{4} << uint32_t{1} << std::string("甲") << uint32_t{11} << uint32_t{3000} << uint32_t{12};
    plat::CMsg produced;
    produced << std::string("小美") << uint8_t{0} << uint32_t{5} << std::string("") << uint32_t{2} << uint32_t{8}
             << uint32_t{60};
    plat::CMsg produce;
    produce << uint32_t{0} << uint32_t{5} << uint32_t{1} << uint32_t{22} << uint32_t{66} << uint32_t{120} << uint32_t{7200};
    plat::CMsg report;
    report << uint32_t{0} << uint32_t{1} << uint32_t{600};
    for (const char* name : {"甲", "乙", "丙", "丁"}) {
        report << std::string(name) << uint32_t{1};
        for (int i = 0; i < 6; ++i) report << uint32_t{0x3F800000};
        report << uint32_t{11} << uint32_t{12} << uint32_t{13} << uint32_t{14};
    }
    plat::CMsg ranks;
    ranks << uint32_t{0} << uint32_t{3} << std::string("友") << uint32_t{5} << uint8_t{0} << uint32_t{9};
    // Three rows numbered 0 to 2 with falling values 40, 39 and 38. The finished body is sent
    // under both 63085 and 63087.
    for (uint32_t p = 0; p < 3; ++p) ranks << std::string("乙") << p << uint8_t{0} << uint32_t{40 - p};
    plat::CMsg stopAll;
    stopAll << uint32_t{0} << uint32_t{2} << std::string("甲") << uint32_t{500} << std::string("乙") << uint32_t{9};
    plat::CMsg research;
    research << uint32_t{0} << uint32_t{2} << uint32_t{900};
    plat::CMsg facilitySpeedUp;
    facilitySpeedUp << uint32_t{0} << uint32_t{40} << uint32_t{0};
    plat::CMsg speedUp;
    speedUp << uint32_t{0} << uint32_t{5} << uint32_t{0} << uint32_t{70};
    plat::CMsg turnover;
    turnover << uint32_t{2} << uint32_t{85} << uint32_t{100} << uint32_t{600000} << uint32_t{1234567} << uint32_t{0}
             << uint32_t{5} << std::string("a") << uint32_t{1} << uint32_t{0} << uint32_t{9999} << uint32_t{0} << uint32_t{0}
             << uint32_t{0} << std::string("");
    // Two idle stars of level 1 and their technologies' effects (each line "level text"; a level 1
    // starts the next technology; the lines of five numbers are the stars' level rows too).
    plat::CMsg idleStars;
    // Laid out like the stars body, but the last two fields are 0 where that one has 40 and 2.
    idleStars << uint32_t{0} << uint32_t{2};
    for (uint32_t id : {5u, 6u}) {
        idleStars << id << std::string(id == 5 ? "甲" : "乙");
        for (int i = 0; i < 6; ++i) idleStars << uint32_t{0x40400000};
        idleStars << uint32_t{1} << uint32_t{3} << uint32_t{0} << int32_t{0};
    }
    const std::string technologies =
        "1 唱片成本-5%\n2 唱片成本-10%\n1 电影成本-5%\n1 杂志成本-5%\n1 宣传+5%\n1 产量+10%\n1 货架+10%\n"
        "1 签约+1,星币+50\n1 学习+10%,价格+5%\n1 升级-10%\n1 满意+3\n1 100 10 20 30\n2 200 10 20 30\n";
    auto clicks = [&](uint16_t id, std::initializer_list<uint8_t> bytes) {
        const std::string payload = FuzzJoin({technologies, std::string(bytes.begin(), bytes.end())});
        plat::CMsg body;
        body.WriteData(payload.data(), payload.size());
        return FuzzMessagePart(FuzzMessagePick(ids, id), body);
    };
    plat::CMsg starUp;
    starUp << uint32_t{0} << std::string("甲") << uint32_t{6};
    for (int i = 0; i < 3; ++i) starUp << uint32_t{0x40000000};
    // Each entry of the list is one input, and its parts are played from left to right, so stars
    // come before the customers, school or clicks that need them. 63083 appears twice in a row,
    // once with the full body and once with nothing but a 2, to take the handler down a short
    // answer as well. The academy clicks choose star row 0, select all, enter the normal
    // classroom, raise the hours twice and lower them once, then study and answer Yes.
    return {FuzzMessagePart(FuzzMessagePick(ids, 63004), stars) + FuzzMessagePart(FuzzMessagePick(ids, 63006), wardrobe) +
                FuzzMessagePart(FuzzMessagePick(ids, 63083), starUp) +
                FuzzMessagePart(FuzzMessagePick(ids, 63083), plat::CMsg() << uint32_t{2}) +
                FuzzMessagePart(FuzzMessagePick(ids, 63014), plat::CMsg() << uint32_t{0}) +
                FuzzMessagePart(FuzzMessagePick(ids, 63081), plat::CMsg() << uint32_t{0}),
            FuzzMessagePart(FuzzMessagePick(ids, 63055), customers) + FuzzMessagePart(FuzzMessagePick(ids, 63075), turnover) +
                FuzzMessagePart(FuzzMessagePick(ids, 63061), plat::CMsg() << std::string("10 20 30\n1 2\n30 60 90 x")),
            FuzzMessagePart(FuzzMessagePick(ids, 2032), friends) + FuzzMessagePart(FuzzMessagePick(ids, 63067), page) +
                FuzzMessagePart(FuzzMessagePick(ids, 63073), visit) + FuzzMessagePart(FuzzMessagePick(ids, 63026), help),
            FuzzMessagePart(FuzzMessagePick(ids, 63004), stars) + FuzzMessagePart(FuzzMessagePick(ids, 63055), customers) +
                FuzzMessagePart(FuzzMessagePick(ids, 63057), serve) + FuzzMessagePart(FuzzMessagePick(ids, 63022), school) +
                FuzzMessagePart(FuzzMessagePick(ids, 63053), produced) + FuzzMessagePart(FuzzMessagePick(ids, 63089), speedUp) +
                FuzzMessagePart(FuzzMessagePick(ids, 63052), produce),
            FuzzMessagePart(FuzzMessagePick(ids, 63008), report) + FuzzMessagePart(FuzzMessagePick(ids, 63069), facilitySpeedUp),
            FuzzMessagePart(FuzzMessagePick(ids, 63032), research) +
                FuzzMessagePart(FuzzMessagePick(ids, 63079), plat::CMsg() << uint32_t{0}),
            FuzzMessagePart(FuzzMessagePick(ids, 63085), ranks) + FuzzMessagePart(FuzzMessagePick(ids, 63087), ranks),
            FuzzMessagePart(FuzzMessagePick(ids, 63024), plat::CMsg() << uint32_t{0} << uint32_t{1} << uint32_t{40} << uint32_t{60}) +
                FuzzMessagePart(FuzzMessagePick(ids, 63042), stopAll),
            FuzzMessagePart(FuzzMessagePick(ids, 63004), stars) + FuzzMessagePart(FuzzMessagePick(ids, 63006), wardrobe) +
                FuzzMessagePart(FuzzMessagePick(ids, 63002), info) + FuzzMessagePart(FuzzMessagePick(ids, 63036), shelves),
            FuzzMessagePart(FuzzMessagePick(ids, 63038), records) + FuzzMessagePart(FuzzMessagePick(ids, 63048), collect) +
                FuzzMessagePart(FuzzMessagePick(ids, 63059), settle),
            // Bytes that read as the text tables.
            FuzzMessagePart(FuzzMessagePick(ids, 63061), plat::CMsg() << std::string("1 30 10 5 8 1000\n1 a+1\n1 b+10%\n2 c")),
            // The production settings: an idle star's records for two hours, entered and answered,
            // then the other products, the drop-down and cancel.
            FuzzMessagePart(FuzzMessagePick(ids, 63002), info) + FuzzMessagePart(FuzzMessagePick(ids, 63004), idleStars) +
                clicks(kAgencyFuzzProduceClicks, {0, 44, 6, 8, 1, 74, 5, 6, 18, 7, 2, 6, 129, 9}),
            // The academy: all stars into a classroom for three hours, study and answer, the other
            // classroom, the pages and stopping.
            FuzzMessagePart(FuzzMessagePick(ids, 63002), info) + FuzzMessagePart(FuzzMessagePick(ids, 63004), idleStars) +
                clicks(kAgencyFuzzAcademyClicks, {19, 5, 0, 1, 1, 2, 3, 10, 132, 1, 4, 128, 7, 9, 6, 21})};
}

// Joins the run to its seeds. Both functions sit in the unnamed namespace and cannot be named from
// another file, so this line has to stay here, after their definitions.
LUMEN_FUZZ_TARGET(FuzzAgencyRun, FuzzAgencySeeds);

}  // namespace
