// Shared pieces of the targets that feed server messages to their readers: the loop that cuts an
// input into messages, and the seeds of one message. Kept apart from FuzzTarget.h so the targets
// that read files only do not pull in the net headers.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "FuzzTarget.h"
#include "platform/net/Msg.h"

// Up to `most` messages while the input lasts: one byte picks the id from `ids`, the payload is a
// part (the last message takes the rest). Each message reaches `deliver` with its read position at
// the start.
void FuzzEachMessage(FuzzInput& in, std::span<const uint16_t> ids, const std::function<void(plat::CMsg&)>& deliver,
                     int most = 4);

// The payload bytes of a message a seed was written into.
std::string FuzzPayload(const plat::CMsg& msg);

// One message as FuzzEachMessage reads it: the pick byte, then the payload as a length-prefixed
// part (seeds of several messages are these joined end to end).
std::string FuzzMessagePart(uint8_t pick, const plat::CMsg& body);

// The pick that chooses `id` from `ids` (the first place it stands; ids.size() when it is missing).
uint8_t FuzzMessagePick(std::span<const uint16_t> ids, uint16_t id);
