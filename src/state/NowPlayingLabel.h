// The title of the background track during its first ten seconds: "MusicName" comes in with
// "tranwin52" and leaves with the "AlphaTran" fade. The sound system raises two flags when a
// track starts; the title takes the first and the fade the second.
#pragma once

#include <cstdint>

class CNowPlayingLabel {
public:
    static constexpr uint32_t kShowMs = 10000;

    // `oncePerTrack`: a title already shown for the current track is not shown again (the server
    // selection); otherwise every raised flag shows it (the hall, which raises them on entry).
    explicit CNowPlayingLabel(bool oncePerTrack) : m_bOncePerTrack(oncePerTrack) {}

    // Makes the current track's title due again, as when it had just started.
    static void MakeDue(uint32_t now);
    // Once a frame, on the screen whose layout has the three names.
    void Update(uint32_t now);
    int ShownTrack() const { return m_nShownTrack; }

private:
    bool m_bOncePerTrack;
    int m_nShownTrack = -1;
};
