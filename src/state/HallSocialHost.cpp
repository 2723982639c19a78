/*
 * Forwards each question or request to the community hall in m_hall and decides nothing itself.
 */
#include "state/HallSocialHost.h"

#include "state/StateCommunityHall.h"

int CHallSocialHost::SubScreen() const { return m_hall.GetPlace(); }

void CHallSocialHost::OpenBossDialog() { m_hall.OpenBossNotice(); }

int CHallSocialHost::SelectedListTab() const { return m_hall.GetListTab(); }
