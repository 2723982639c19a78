// Internal: turns the window back end's native input into device data (DeviceFeed.h), with the
// stamp the back end gave it.
#pragma once

namespace plat::dinput_detail {

// Listens to posted arrivals (InputArrival.h) on every back end; with the SDL back end also opens
// the joysticks and listens to the native events.
void StartNativeInputFeed();
void StopNativeInputFeed();

}  // namespace plat::dinput_detail
