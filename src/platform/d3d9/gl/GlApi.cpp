/*
 * Looks up each listed GL function by name, going on past a missing one, then records two optional
 * extensions as flags.
 */
#include "platform/d3d9/gl/GlApi.h"

#include <SDL.h>

#include <cstring>

namespace plat::gl {

bool LoadApi(Api& api) {
    bool complete = true;
#define LUMEN_GL_LOAD(ret, name, args)                                                       \
    api.name = reinterpret_cast<ret(*) args>(SDL_GL_GetProcAddress("gl" #name));           \
    complete = complete && api.name != nullptr;
    LUMEN_GL_FUNCTIONS(LUMEN_GL_LOAD)
#undef LUMEN_GL_LOAD
    if (!complete)
        return false;
    // Read only after the completeness check, because GetString is itself one of the pointers just
    // looked up.
    const char* extensions = reinterpret_cast<const char*>(api.GetString(GL_EXTENSIONS));
    auto has = [&](const char* name) { return extensions && std::strstr(extensions, name) != nullptr; };
    api.combine3 = has("GL_ATI_texture_env_combine3");
    api.s3tc = has("GL_EXT_texture_compression_s3tc");
    return true;
}

}  // namespace plat::gl
