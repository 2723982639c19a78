// The wedding's photo and vow dialog at the end of the love show: the couple's two vows and
// names, kept for the dialog layer while the wedding photo is shown. Its owner deletes it when
// the show ends.
#pragma once

#include <string>

#include "DlgBase.h"

class CWeddingVowDlg final : public CDlgBase {
public:
    CWeddingVowDlg(std::string vow, std::string partnerVow, std::string name, std::string partnerName)
        : m_vow(std::move(vow)), m_partnerVow(std::move(partnerVow)), m_name(std::move(name)),
          m_partnerName(std::move(partnerName)) {}

    void RequestClose() override {}

    const std::string& GetVow() const { return m_vow; }
    const std::string& GetPartnerVow() const { return m_partnerVow; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetPartnerName() const { return m_partnerName; }

private:
    std::string m_vow, m_partnerVow, m_name, m_partnerName;
};
