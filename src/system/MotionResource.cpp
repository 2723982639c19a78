/*
 * Reads keyframe tracks and poses a hierarchy's bones from them. Parse fills m_tracks; Apply then
 * samples each track at a time and writes the local and mirror matrices of its bone. A bone's
 * channels hold a target, a previous and a current value: the target is what the motion asks for,
 * and the current one is mixed from target and previous by the blend weight. The previous values
 * are only read here, so they must be in place before a blend with a nonzero weight.
 */
#include "system/MotionResource.h"

#include "system/ByteReader.h"
#include "system/HierarchyResource.h"

using plat::D3DXMATRIX;
using plat::D3DXQUATERNION;
using plat::D3DXVECTOR3;

// Finds the two keys around a time by halving the range, and how far the time lies between them.
// Times must ascend and count must be at least 1, as count - 1 would wrap. For times 0, 10, 20, 30
// and time 12 the range narrows to keys 1 and 2, with fraction 0.2.
KeyPair FindKeyPair(float time, const float* times, uint32_t count) {
    KeyPair pair;
    if (count != 1) {
        pair.hi = count - 1;
        while (pair.lo + 1 != pair.hi) {
            uint32_t mid = (pair.lo + pair.hi) / 2;
            if (time < times[mid])
                pair.hi = mid;
            else
                pair.lo = mid;
        }
        pair.hi = pair.lo + 1;
    }
    // Past the last key the motion holds its last value: time 40 in that list becomes 30, with
    // fraction 1.
    if (time > times[pair.hi]) time = times[pair.hi];
    float d = times[pair.hi] - times[pair.lo];
    // Two keys at the same time, or a single key, would divide by zero; the lower key is used
    // instead.
    pair.fraction = d > 0 ? (time - times[pair.lo]) / d : 0.0f;
    return pair;
}

namespace {

D3DXVECTOR3 ReadVector(CByteReader& reader) {
    D3DXVECTOR3 v;
    v.x = reader.F32();
    v.y = reader.F32();
    v.z = reader.F32();
    return v;
}

void ReadVectorKeys(CByteReader& reader, uint32_t count, std::vector<D3DXVECTOR3>& keys, std::vector<float>& times) {
    // A key is three floats and its time, 16 bytes. The reader is asked for them before the
    // vectors are sized from the file's count.
    reader.Need(count, 16);
    keys.resize(count);
    times.resize(count);
    for (uint32_t k = 0; k < count; ++k) {
        keys[k] = ReadVector(reader);
        times[k] = reader.F32();
    }
}

// The weight belongs to the second argument: 0 gives target, 1 gives previous. SampleVectorChannel
// also uses it to interpolate from the lower key to the upper one.
D3DXVECTOR3 Blend(const D3DXVECTOR3& target, const D3DXVECTOR3& previous, float w) {
    return target + (previous - target) * w;
}

// Samples a scale or translation list at t into the bone's channel and returns the value to use.
D3DXVECTOR3 SampleVectorChannel(const std::vector<D3DXVECTOR3>& keys, const std::vector<float>& times, float t, float w,
                                D3DXVECTOR3* channel) {
    KeyPair pair = FindKeyPair(t, times.data(), static_cast<uint32_t>(times.size()));
    channel[BC_TARGET] = Blend(keys[pair.lo], keys[pair.hi], pair.fraction);
    // With target 10, previous 20 and w 0.25 the current value is 12.5. At w 0 the target is
    // copied and the previous value is not read.
    channel[BC_CURRENT] = w == 0 ? channel[BC_TARGET] : Blend(channel[BC_TARGET], channel[BC_PREVIOUS], w);
    return channel[BC_CURRENT];
}

}  // namespace

// Tracks are built in a local vector and moved in only after the duration has been read, so
// m_tracks never holds a half-read list.
void CMotionResource::Parse(const uint8_t* data, uint32_t size, uint8_t, float) {
    m_tracks.clear();
    CByteReader reader(data, size);
    reader.Skip(12);
    // Five 32-bit fields, the bone and four key counts, are the least a track can take up.
    constexpr uint32_t TRACK_HEADER = 20;
    uint32_t count = ReadCount(reader, TRACK_HEADER);
    std::vector<MotionTrack> tracks(count);
    for (MotionTrack& track : tracks) {
        track.m_nBone = reader.U32();
        uint32_t matrices = reader.U32();
        uint32_t rotations = reader.U32();
        uint32_t scales = reader.U32();
        uint32_t translations = reader.U32();
        if (matrices > 0) {
            // Sixteen matrix floats and a time make 68 bytes.
            reader.Need(matrices, 68);
            track.m_matrixKeys.resize(matrices);
            track.m_matrixTimes.resize(matrices);
            for (uint32_t k = 0; k < matrices; ++k) {
                reader.Floats(&track.m_matrixKeys[k].m[0][0], 16);
                track.m_matrixTimes[k] = reader.F32();
            }
            // A track with matrix keys has no other key data after them, even if its other counts
            // are not zero.
            continue;
        }
        reader.Need(rotations, 20);
        track.m_rotationKeys.resize(rotations);
        track.m_rotationTimes.resize(rotations);
        for (uint32_t k = 0; k < rotations; ++k) {
            D3DXQUATERNION& q = track.m_rotationKeys[k];
            q.x = reader.F32();
            q.y = reader.F32();
            q.z = reader.F32();
            q.w = reader.F32();
            track.m_rotationTimes[k] = reader.F32();
        }
        ReadVectorKeys(reader, scales, track.m_scaleKeys, track.m_scaleTimes);
        ReadVectorKeys(reader, translations, track.m_translationKeys, track.m_translationTimes);
    }
    float duration = reader.F32();
    m_tracks = std::move(tracks);
    m_fDuration = duration;
}

// Bones that no track names keep the local matrix they had.
void CMotionResource::Apply(float time, float blendWeight, CHierarchyResource* hierarchy, uint8_t mirror) {
    hierarchy->m_bPosed = 1;
    for (const MotionTrack& track : m_tracks) ApplyTrack(track, time, blendWeight, hierarchy, mirror);
}

// Builds the bone's local matrix from its reference pose followed by the track's scale, rotation
// and translation, or takes it whole from a matrix key. A track for a bone the hierarchy lacks is
// skipped.
void CMotionResource::ApplyTrack(const MotionTrack& track, float t, float w, CHierarchyResource* hierarchy,
                                 uint8_t mirror) {
    if (track.m_nBone >= hierarchy->GetBoneCount()) return;
    BoneRecord& bone = hierarchy->GetBone(track.m_nBone);
    if (!track.m_matrixKeys.empty()) {
        KeyPair pair = FindKeyPair(t, track.m_matrixTimes.data(), static_cast<uint32_t>(track.m_matrixTimes.size()));
        // Matrix keys are not interpolated; the nearer one is taken, the lower at exactly 0.5.
        // Blend weight and mirror play no part, and the bone's mirror matrix stays as it was.
        bone.m_matLocal = track.m_matrixKeys[pair.fraction > 0.5f ? pair.hi : pair.lo];
        return;
    }

    if (w == 0) {
        bone.m_vRefScale[BC_CURRENT] = bone.m_vRefScale[BC_TARGET];
        bone.m_qRefRotation[BC_CURRENT] = bone.m_qRefRotation[BC_TARGET];
        bone.m_vRefTranslation[BC_CURRENT] = bone.m_vRefTranslation[BC_TARGET];
    } else {
        bone.m_vRefScale[BC_CURRENT] = Blend(bone.m_vRefScale[BC_TARGET], bone.m_vRefScale[BC_PREVIOUS], w);
        bone.m_vRefTranslation[BC_CURRENT] =
            Blend(bone.m_vRefTranslation[BC_TARGET], bone.m_vRefTranslation[BC_PREVIOUS], w);
        plat::D3DXQuaternionSlerp(&bone.m_qRefRotation[BC_CURRENT], &bone.m_qRefRotation[BC_TARGET],
                                  &bone.m_qRefRotation[BC_PREVIOUS], w);
    }
    D3DXMATRIX scale, rotation, translation;
    const D3DXVECTOR3& s = bone.m_vRefScale[BC_CURRENT];
    const D3DXVECTOR3& p = bone.m_vRefTranslation[BC_CURRENT];
    plat::D3DXMatrixScaling(&scale, s.x, s.y, s.z);
    plat::D3DXMatrixRotationQuaternion(&rotation, &bone.m_qRefRotation[BC_CURRENT]);
    plat::D3DXMatrixTranslation(&translation, p.x, p.y, p.z);
    // With row vectors the leftmost matrix acts first. The track's matrices are multiplied on the
    // right below, so they act after the reference pose; a missing channel adds nothing.
    bone.m_matLocal = scale * rotation * translation;

    if (!track.m_scaleKeys.empty()) {
        D3DXVECTOR3 s = SampleVectorChannel(track.m_scaleKeys, track.m_scaleTimes, t, w, bone.m_vTrackScale);
        D3DXMATRIX m;
        plat::D3DXMatrixScaling(&m, s.x, s.y, s.z);
        bone.m_matLocal = bone.m_matLocal * m;
    }
    if (!track.m_rotationKeys.empty()) {
        KeyPair pair =
            FindKeyPair(t, track.m_rotationTimes.data(), static_cast<uint32_t>(track.m_rotationTimes.size()));
        D3DXQUATERNION* channel = bone.m_qTrackRotation;
        plat::D3DXQuaternionSlerp(&channel[BC_TARGET], &track.m_rotationKeys[pair.lo], &track.m_rotationKeys[pair.hi],
                                  pair.fraction);
        // Negating w alone gives the same rotation as negating x, y and z, which is the inverse of
        // a unit quaternion. It is done before the blend, so the current value is built from the
        // inverted one.
        channel[BC_TARGET].w = -channel[BC_TARGET].w;  // the file stores the inverse rotation
        if (w == 0)
            channel[BC_CURRENT] = channel[BC_TARGET];
        else
            plat::D3DXQuaternionSlerp(&channel[BC_CURRENT], &channel[BC_TARGET], &channel[BC_PREVIOUS], w);
        D3DXMATRIX m;
        plat::D3DXMatrixRotationQuaternion(&m, &channel[BC_CURRENT]);
        bone.m_matLocal = bone.m_matLocal * m;
    }
    if (!track.m_translationKeys.empty()) {
        D3DXVECTOR3 p =
            SampleVectorChannel(track.m_translationKeys, track.m_translationTimes, t, w, bone.m_vTrackTranslation);
        D3DXMATRIX m;
        plat::D3DXMatrixTranslation(&m, p.x, p.y, p.z);
        bone.m_matLocal = bone.m_matLocal * m;
    }
    // The mirror is kept apart from the local matrix and written both ways, so an earlier mirrored
    // pose does not linger.
    if (mirror)
        plat::D3DXMatrixScaling(&bone.m_matMirror, -1, 1, 1);
    else
        plat::D3DXMatrixIdentity(&bone.m_matMirror);
}
