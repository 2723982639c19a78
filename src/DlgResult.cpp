/*
 * Tracks the latest constructed result object; destroying an older one leaves it current.
 */
#include "DlgResult.h"

namespace {
CDlgResult* g_pDlgResult = nullptr;
}

CDlgResult::CDlgResult() { g_pDlgResult = this; }

CDlgResult::~CDlgResult() {
    if (g_pDlgResult == this) g_pDlgResult = nullptr;
}

CDlgResult* CDlgResult::Instance() { return g_pDlgResult; }
