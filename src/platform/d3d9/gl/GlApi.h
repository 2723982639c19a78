// The OpenGL entry points of the GL back end, fetched from the context (the offscreen driver
// hands them out through EGL), so nothing here links against one GL library directly.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace plat::gl {

// Each row gives a return type, a name without its gl prefix and a parenthesised parameter list.
// The list is expanded twice: Api declares one pointer per row, and LoadApi looks each one up and
// fails if it is null. So X(void, Enable, (GLenum)) yields a member Enable and a lookup of
// "glEnable", and a new row becomes a requirement for starting the back end, not an option. The
// lookup casts to whatever type the row states, so the compiler can't notice a wrong signature.
// Each row but the last needs its trailing backslash, and a // comment inside would swallow the
// rows after it.
#define LUMEN_GL_FUNCTIONS(X)                                                                          \
    X(const GLubyte*, GetString, (GLenum))                                                             \
    X(GLenum, GetError, ())                                                                            \
    X(void, GetIntegerv, (GLenum, GLint*))                                                             \
    X(void, Enable, (GLenum))                                                                          \
    X(void, Disable, (GLenum))                                                                         \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                                \
    X(void, DepthRange, (GLdouble, GLdouble))                                                          \
    X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                                 \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                          \
    X(void, ClearDepth, (GLdouble))                                                                    \
    X(void, ClearStencil, (GLint))                                                                     \
    X(void, Clear, (GLbitfield))                                                                       \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                                   \
    X(void, DepthMask, (GLboolean))                                                                    \
    X(void, DepthFunc, (GLenum))                                                                       \
    X(void, AlphaFunc, (GLenum, GLfloat))                                                              \
    X(void, BlendFunc, (GLenum, GLenum))                                                               \
    X(void, BlendEquation, (GLenum))                                                                   \
    X(void, CullFace, (GLenum))                                                                        \
    X(void, FrontFace, (GLenum))                                                                       \
    X(void, PolygonMode, (GLenum, GLenum))                                                             \
    X(void, PolygonOffset, (GLfloat, GLfloat))                                                         \
    X(void, ShadeModel, (GLenum))                                                                      \
    X(void, MatrixMode, (GLenum))                                                                      \
    X(void, LoadMatrixf, (const GLfloat*))                                                             \
    X(void, LoadIdentity, ())                                                                          \
    X(void, Lightfv, (GLenum, GLenum, const GLfloat*))                                                 \
    X(void, Lightf, (GLenum, GLenum, GLfloat))                                                         \
    X(void, LightModelfv, (GLenum, const GLfloat*))                                                    \
    X(void, LightModeli, (GLenum, GLint))                                                              \
    X(void, Materialfv, (GLenum, GLenum, const GLfloat*))                                              \
    X(void, Materialf, (GLenum, GLenum, GLfloat))                                                      \
    X(void, ColorMaterial, (GLenum, GLenum))                                                           \
    X(void, ClipPlane, (GLenum, const GLdouble*))                                                      \
    X(void, Color4f, (GLfloat, GLfloat, GLfloat, GLfloat))                                             \
    X(void, Normal3f, (GLfloat, GLfloat, GLfloat))                                                     \
    X(void, ActiveTexture, (GLenum))                                                                   \
    X(void, ClientActiveTexture, (GLenum))                                                             \
    X(void, TexEnvi, (GLenum, GLenum, GLint))                                                          \
    X(void, TexEnvf, (GLenum, GLenum, GLfloat))                                                        \
    X(void, TexEnvfv, (GLenum, GLenum, const GLfloat*))                                                \
    X(void, GenTextures, (GLsizei, GLuint*))                                                           \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                                  \
    X(void, BindTexture, (GLenum, GLuint))                                                             \
    X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))  \
    X(void, CompressedTexImage2D, (GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*)) \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                                    \
    X(void, PixelStorei, (GLenum, GLint))                                                              \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                       \
    X(void, GetTexImage, (GLenum, GLint, GLenum, GLenum, void*))                                       \
    X(void, GetCompressedTexImage, (GLenum, GLint, void*))                                             \
    X(void, EnableClientState, (GLenum))                                                               \
    X(void, DisableClientState, (GLenum))                                                              \
    X(void, VertexPointer, (GLint, GLenum, GLsizei, const void*))                                      \
    X(void, NormalPointer, (GLenum, GLsizei, const void*))                                             \
    X(void, ColorPointer, (GLint, GLenum, GLsizei, const void*))                                       \
    X(void, TexCoordPointer, (GLint, GLenum, GLsizei, const void*))                                    \
    X(void, DrawArrays, (GLenum, GLint, GLsizei))                                                      \
    X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                                      \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                                       \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                              \
    X(void, BindFramebuffer, (GLenum, GLuint))                                                         \
    X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                             \
    X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                                 \
    X(GLenum, CheckFramebufferStatus, (GLenum))                                                        \
    X(void, GenRenderbuffers, (GLsizei, GLuint*))                                                      \
    X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                             \
    X(void, BindRenderbuffer, (GLenum, GLuint))                                                        \
    X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                                   \
    X(void, BlitFramebuffer, (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum)) \
    X(void, Finish, ())                                                                                \
    X(void, GenQueries, (GLsizei, GLuint*))                                                            \
    X(void, DeleteQueries, (GLsizei, const GLuint*))                                                   \
    X(void, BeginQuery, (GLenum, GLuint))                                                              \
    X(void, EndQuery, (GLenum))                                                                        \
    X(void, GetQueryObjectuiv, (GLuint, GLenum, GLuint*))

// A table of function pointers, one per row of the list, followed by flags for extensions the
// renderer can do without. CGlBackend keeps one by value as m_gl and fills it in Init, once its
// context exists, so a call reads m_gl.Clear(mask) where plain GL would have glClear(mask). Until
// LoadApi has succeeded a pointer may be null and must not be called. After a failed load the
// table can be partly filled, with the flags untouched, since extensions are examined only when no
// pointer is missing. Pointers fetched under one context aren't guaranteed to hold for another, so
// a new context needs a new load.
struct Api {
// Turns one row into a member declaration: X(GLenum, GetError, ()) becomes GLenum(*GetError)() =
// nullptr;. The parentheses a row puts around its parameters do two jobs here. They keep the
// commas between parameter types from splitting the macro argument, and they then serve as the
// parameter list of the pointer type. The initialiser makes a default-constructed Api all null
// instead of indeterminate. The macro is undefined straight after use, so its name doesn't leak
// into files that include this header.
#define LUMEN_GL_MEMBER(ret, name, args) ret(*name) args = nullptr;
    // The macro name is passed without parentheses, so it isn't expanded here but only once the
    // list has put it in place of X. No semicolon follows because each expanded row brings its
    // own. Members are declared in the order of the rows, but nothing in LoadApi depends on that
    // order, as it assigns each by name.
    LUMEN_GL_FUNCTIONS(LUMEN_GL_MEMBER)
#undef LUMEN_GL_MEMBER
    bool combine3 = false;  // modulate-add combiners
    // True when the context's extension string contains GL_EXT_texture_compression_s3tc. The flag
    // is needed besides the CompressedTexImage2D pointer, because that function is core GL and its
    // presence doesn't show which compressed formats the driver accepts. Test it before handing
    // S3TC (DXT) blocks to GL. A context without the extension still loads successfully and leaves
    // this false.
    bool s3tc = false;
};

// Fills `api` from the current context; false when an entry point is missing.
bool LoadApi(Api& api);

}  // namespace plat::gl
