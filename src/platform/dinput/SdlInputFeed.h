// Internal: turns the SDL back end's native events into device data (DeviceFeed.h).
#pragma once

namespace plat::dinput_detail {

// With the SDL window back end: opens the joysticks and listens to the native events. Nothing
// with the null back end, where only DeviceFeed.h feeds the devices.
void StartSdlInputFeed();
void StopSdlInputFeed();

}  // namespace plat::dinput_detail
