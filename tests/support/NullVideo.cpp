/*
 * Enters a temporary folder with the null device's settings reset, and undoes both at the end.
 */
#include "NullVideo.h"

#include "platform/core/Path.h"
#include "platform/d3d9/D3D9.h"
#include "system/RenderSysD3D.h"

NullVideoScope::NullVideoScope() : m_saved(plat::GetCurrentDirectory()) {
    plat::SetCurrentDirectory(m_dir.Path());
    plat::SetVideoBackend(plat::VideoBackend::Null);
    plat::ClearD3DFailures();
    plat::ResetNullCaps();
    CRenderSysD3D::ResetStretchCopyWorks();
}

NullVideoScope::~NullVideoScope() {
    plat::ClearD3DFailures();
    plat::ResetNullCaps();
    plat::ClearVideoBackendOverride();
    // This runs before the members are destroyed, so the temporary folder is no longer current
    // when m_dir goes.
    plat::SetCurrentDirectory(m_saved);
}
