// lumen-gbk-clang: runs a clang compile so that its narrow literals come out GBK, as GCC's
// -fexec-charset=GB18030 makes them. clang 14 knows no execution character set but UTF-8.
//
//   lumen-gbk-clang COMPILER ARGS...
//
// A compile of one C++ source (-c or -fsyntax-only) is done in two steps: the source is expanded
// with its includes only (-E -frewrite-includes: macros, comments and line markers stay, so
// diagnostics, debug lines and warnings that look at macros are as before), which also writes the
// dependency file; every ordinary narrow string or character literal holding a non-ASCII character
// or a universal character name is then spelt as octal escapes of its GB18030 bytes (u8, u, U and
// L literals stay), and the result is compiled. A unit without such a literal is compiled from its
// own source; any other command (linking, preprocessing, a C source) runs unchanged.
//
// CMakeLists.txt builds this at configure time and puts it in front of clang (behind ccache, as its
// CCACHE_PREFIX, so that a cache hit costs nothing).

#include <iconv.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

extern char** environ;

namespace {

using Args = std::vector<std::string>;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "lumen-gbk-clang: %s\n", what.c_str());
    std::exit(1);
}

int Run(const Args& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ); err != 0)
        Fail("cannot start " + args[0] + ": " + std::strerror(err));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) Fail("waitpid failed");
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Runs a command and returns what it wrote to its standard output; the exit status goes to *status.
std::string RunCapture(const Args& args, int* status) {
    int fds[2];
    if (pipe(fds) != 0) Fail("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (err != 0) Fail("cannot start " + args[0] + ": " + std::strerror(err));
    std::string out;
    char buf[1 << 16];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) out.append(buf, static_cast<size_t>(n));
        else if (n == 0) break;
        else if (errno != EINTR) Fail("read failed");
    }
    close(fds[0]);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0)
        if (errno != EINTR) Fail("waitpid failed");
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    return out;
}

// --- the literals ---------------------------------------------------------------------------------

class Gb18030 {
public:
    Gb18030() : cd_(iconv_open("GB18030", "UTF-32LE")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) Fail("iconv has no GB18030");
    }
    ~Gb18030() { iconv_close(cd_); }
    Gb18030(const Gb18030&) = delete;
    Gb18030& operator=(const Gb18030&) = delete;

    // The bytes of one character; empty when it has none (a surrogate, past U+10FFFF).
    const std::string& Bytes(char32_t c) {
        auto it = cache_.find(c);
        if (it != cache_.end()) return it->second;
        unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                               static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
        char out[16];
        char* inp = reinterpret_cast<char*>(in);
        char* outp = out;
        size_t inLeft = sizeof in, outLeft = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string bytes;
        if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1))
            bytes.assign(out, static_cast<size_t>(outp - out));
        return cache_.emplace(c, bytes).first->second;
    }

private:
    iconv_t cd_;
    std::unordered_map<char32_t, std::string> cache_;
};

void AppendOctal(std::string& out, unsigned char b) {
    // Always three digits: an octal escape ends there, so a digit after it stays a digit.
    out += '\\';
    out += static_cast<char>('0' + (b >> 6));
    out += static_cast<char>('0' + ((b >> 3) & 7));
    out += static_cast<char>('0' + (b & 7));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsIdentChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c >= 0x80;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

class Rewriter {
public:
    explicit Rewriter(std::string_view text) : s_(text) { out_.reserve(text.size() + text.size() / 64); }

    // The text with every narrow literal's non-ASCII characters spelt as GB18030 escapes.
    std::string Run() {
        bool lineStart = true;
        while (i_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '\n') {
                out_ += '\n';
                ++i_;
                lineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                out_ += static_cast<char>(c);
                ++i_;
            } else if (c == '#' && lineStart) {
                Directive();
                lineStart = false;
            } else if (c == '/' && Peek(1) == '/') {
                LineComment();
            } else if (c == '/' && Peek(1) == '*') {
                BlockComment();
            } else if (c == '"' || c == '\'') {
                QuotedLiteral(i_, false);
                lineStart = false;
            } else if (IsDigit(c) || (c == '.' && IsDigit(static_cast<unsigned char>(Peek(1))))) {
                PpNumber();
                lineStart = false;
            } else if (IsIdentChar(c)) {
                Identifier();
                lineStart = false;
            } else {
                out_ += static_cast<char>(c);
                ++i_;
                lineStart = false;
            }
        }
        return std::move(out_);
    }

    bool Changed() const { return changed_; }

private:
    char Peek(size_t ahead) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }

    // Copies up to the end of the line (a backslash before the newline continues it).
    void CopyRestOfLine() {
        size_t end = i_;
        while (end < s_.size() && s_[end] != '\n') {
            if (s_[end] == '\\' && end + 1 < s_.size() && s_[end + 1] == '\n') ++end;
            ++end;
        }
        out_.append(s_.substr(i_, end - i_));
        i_ = end;
    }

    // Directives whose strings are not the program's text (file names, messages) are copied as
    // they are; the others (#define above all) are read as code.
    void Directive() {
        size_t j = i_ + 1;
        while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t')) ++j;
        size_t nameEnd = j;
        while (nameEnd < s_.size() && IsIdentChar(static_cast<unsigned char>(s_[nameEnd]))) ++nameEnd;
        const std::string_view name = s_.substr(j, nameEnd - j);
        static constexpr std::string_view kVerbatim[] = {"include", "include_next", "import", "line",
                                                         "pragma", "error", "warning", "ident"};
        bool verbatim = !name.empty() && IsDigit(static_cast<unsigned char>(name[0]));  // # 12 "file"
        for (std::string_view v : kVerbatim) verbatim = verbatim || name == v;
        if (verbatim) {
            CopyRestOfLine();
        } else {
            out_.append(s_.substr(i_, nameEnd - i_));
            i_ = nameEnd;
        }
    }

    void LineComment() {
        CopyRestOfLine();
    }

    void BlockComment() {
        const size_t end = s_.find("*/", i_ + 2);
        const size_t stop = end == std::string_view::npos ? s_.size() : end + 2;
        out_.append(s_.substr(i_, stop - i_));
        i_ = stop;
    }

    // A pp-number runs on through digit separators and exponent signs, so the ' of 1'000 is not
    // taken for a character literal.
    void PpNumber() {
        size_t j = i_ + 1;
        while (j < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[j]);
            if ((c == '+' || c == '-') && (s_[j - 1] == 'e' || s_[j - 1] == 'E' || s_[j - 1] == 'p' ||
                                           s_[j - 1] == 'P')) {
                ++j;
            } else if (c == '\'' && j + 1 < s_.size() && IsIdentChar(static_cast<unsigned char>(s_[j + 1]))) {
                j += 2;
            } else if (IsIdentChar(c) || c == '.') {
                ++j;
            } else {
                break;
            }
        }
        out_.append(s_.substr(i_, j - i_));
        i_ = j;
    }

    void Identifier() {
        const size_t start = i_;
        size_t j = i_;
        while (j < s_.size() && IsIdentChar(static_cast<unsigned char>(s_[j]))) ++j;
        const std::string_view id = s_.substr(start, j - start);
        const char next = j < s_.size() ? s_[j] : '\0';
        if (next == '"' && id == "R") {
            RawString(start, j);
            return;
        }
        if ((next == '"' || next == '\'') && (id == "u8" || id == "u" || id == "U" || id == "L")) {
            out_.append(id);  // another encoding: copied as it is
            QuotedLiteral(j, true);
            return;
        }
        if (next == '"' && (id == "u8R" || id == "uR" || id == "UR" || id == "LR")) {
            out_.append(id);
            i_ = j;
            RawStringCopy();
            return;
        }
        out_.append(id);
        i_ = j;
    }

    // "..." or '...' starting at `open`; an ordinary one has its non-ASCII characters and
    // universal character names spelt as GB18030 escapes. A literal cut by the end of a line
    // (text inside #if 0) is copied as it is.
    void QuotedLiteral(size_t open, bool verbatim) {
        const char quote = s_[open];
        size_t j = open + 1;
        bool needs = false;
        while (j < s_.size() && s_[j] != quote && s_[j] != '\n') {
            if (s_[j] == '\\' && j + 1 < s_.size()) {
                if (s_[j + 1] == 'u' || s_[j + 1] == 'U') needs = true;
                j += 2;
                continue;
            }
            if (static_cast<unsigned char>(s_[j]) >= 0x80) needs = true;
            ++j;
        }
        const bool closed = j < s_.size() && s_[j] == quote;
        const size_t end = closed ? j + 1 : j;
        if (verbatim || !closed || !needs) {
            out_.append(s_.substr(open, end - open));
            i_ = end;
            return;
        }
        out_ += quote;
        EncodeBody(s_.substr(open + 1, j - open - 1), false);
        out_ += quote;
        i_ = end;
        changed_ = true;
    }

    // Appends a literal's body with its characters as GB18030 escapes; `raw` escapes what a raw
    // string holds literally (backslashes, quotes).
    void EncodeBody(std::string_view body, bool raw) {
        size_t k = 0;
        while (k < body.size()) {
            const unsigned char c = static_cast<unsigned char>(body[k]);
            if (!raw && c == '\\' && k + 1 < body.size()) {
                const char e = body[k + 1];
                const size_t digits = e == 'u' ? 4 : e == 'U' ? 8 : 0;
                if (digits != 0 && k + 2 + digits <= body.size()) {
                    char32_t cp = 0;
                    bool ok = true;
                    for (size_t d = 0; d < digits; ++d) {
                        const int v = HexValue(body[k + 2 + d]);
                        ok = ok && v >= 0;
                        cp = cp * 16 + static_cast<char32_t>(v < 0 ? 0 : v);
                    }
                    const std::string& bytes = ok ? gb_.Bytes(cp) : kNone;
                    if (!bytes.empty()) {
                        for (unsigned char b : bytes) AppendOctal(out_, b);
                        k += 2 + digits;
                        continue;
                    }
                }
                out_.append(body.substr(k, 2));  // any other escape, left to the compiler
                k += 2;
                continue;
            }
            if (raw && (c == '\\' || c == '"')) {
                out_ += '\\';
                out_ += static_cast<char>(c);
                ++k;
                continue;
            }
            if (raw && c == '\n') {
                // One literal a line, joined by the compiler: later lines keep their numbers.
                out_ += "\\n\"\n\"";
                ++k;
                continue;
            }
            if (raw && (c == '\r' || c == '\t' || c == '\v' || c == '\f')) {
                AppendOctal(out_, c);
                ++k;
                continue;
            }
            if (c < 0x80) {
                out_ += static_cast<char>(c);
                ++k;
                continue;
            }
            // A UTF-8 sequence: the character's GB18030 bytes (bytes that are no character stay).
            size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            char32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
            bool ok = len > 1 && k + len <= body.size();
            for (size_t d = 1; ok && d < len; ++d) {
                const unsigned char t = static_cast<unsigned char>(body[k + d]);
                ok = (t & 0xC0) == 0x80;
                cp = (cp << 6) | (t & 0x3F);
            }
            const std::string& bytes = ok ? gb_.Bytes(cp) : kNone;
            if (bytes.empty()) {
                AppendOctal(out_, c);
                ++k;
                continue;
            }
            for (unsigned char b : bytes) AppendOctal(out_, b);
            k += len;
        }
    }

    // R"delim(...)delim" from `start` (the R), the quote at `quote`.
    void RawString(size_t start, size_t quote) {
        const size_t paren = s_.find('(', quote + 1);
        if (paren == std::string_view::npos || paren - quote - 1 > 16) {
            out_.append(s_.substr(start, quote - start));
            i_ = quote;
            return;
        }
        const std::string close = ")" + std::string(s_.substr(quote + 1, paren - quote - 1)) + "\"";
        const size_t end = s_.find(close, paren + 1);
        if (end == std::string_view::npos) {
            out_.append(s_.substr(start, quote - start));
            i_ = quote;
            return;
        }
        const std::string_view body = s_.substr(paren + 1, end - paren - 1);
        bool needs = false;
        for (unsigned char c : body) needs = needs || c >= 0x80;
        const size_t stop = end + close.size();
        if (!needs) {
            out_.append(s_.substr(start, stop - start));
        } else {
            out_ += '"';
            EncodeBody(body, true);
            out_ += '"';
            changed_ = true;
        }
        i_ = stop;
    }

    // A raw string of another encoding, copied as it is (i_ at its quote).
    void RawStringCopy() {
        const size_t quote = i_;
        const size_t paren = s_.find('(', quote + 1);
        if (paren == std::string_view::npos || paren - quote - 1 > 16) return;
        const std::string close = ")" + std::string(s_.substr(quote + 1, paren - quote - 1)) + "\"";
        const size_t end = s_.find(close, paren + 1);
        if (end == std::string_view::npos) return;
        out_.append(s_.substr(quote, end + close.size() - quote));
        i_ = end + close.size();
    }

    static inline const std::string kNone;
    std::string_view s_;
    size_t i_ = 0;
    std::string out_;
    bool changed_ = false;
    Gb18030 gb_;
};

// --- the command --------------------------------------------------------------------------------

// Options whose value is the next argument.
bool TakesValue(std::string_view a) {
    static constexpr std::string_view kOptions[] = {
        "-o", "-MF", "-MT", "-MQ", "-x", "-I", "-D", "-U", "-include", "-imacros", "-isystem",
        "-iquote", "-idirafter", "-isysroot", "--sysroot", "-Xclang", "-Xlinker", "-Xpreprocessor",
        "-Xassembler", "-mllvm", "-target", "-arch", "-main-file-name", "-MJ", "-L", "-l", "-F",
        "--param", "-working-directory"};
    for (std::string_view o : kOptions)
        if (a == o) return true;
    return false;
}

bool IsCxxSource(std::string_view a) {
    static constexpr std::string_view kExtensions[] = {".cpp", ".cxx", ".cc", ".c++", ".C", ".cp", ".CPP"};
    for (std::string_view e : kExtensions)
        if (a.size() > e.size() && a.substr(a.size() - e.size()) == e) return true;
    return false;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The command without its dependency-file flags (the expansion step wrote the file); a non-empty
// `source` stands in for the input at `input`.
Args WithoutDependencyFlags(const Args& args, int input, const Args& source) {
    Args out;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "-MD" || a == "-MMD" || a == "-MP") continue;
        if (a == "-MF" || a == "-MT" || a == "-MQ") {
            ++k;
            continue;
        }
        if (static_cast<int>(k) == input && !source.empty()) {
            out.insert(out.end(), source.begin(), source.end());
            continue;
        }
        out.push_back(a);
    }
    return out;
}

int Compile(const Args& args) {
    // args[0] is the compiler.
    int input = -1, inputs = 0;
    bool compile = false, syntaxOnly = false, otherOutput = false, depFile = false, depTarget = false,
         deps = false;
    std::string object;
    for (size_t k = 1; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "-c") compile = true;
        else if (a == "-fsyntax-only") syntaxOnly = true;
        else if (a == "-E" || a == "-M" || a == "-MM" || a == "-S" || a == "-x") otherOutput = true;
        else if (a == "-MD" || a == "-MMD") deps = true;
        else if (a == "-MF") depFile = true;
        else if (a == "-MT" || a == "-MQ") depTarget = true;
        if (a == "-o" && k + 1 < args.size()) object = args[k + 1];
        if (TakesValue(a)) {
            ++k;
            continue;
        }
        if (!a.empty() && a[0] != '-') {
            ++inputs;
            if (IsCxxSource(a)) input = static_cast<int>(k);
        }
    }
    // Only a compile of one C++ source is rewritten (-x, -S and the like never occur in ours).
    if (!(compile || syntaxOnly) || otherOutput || inputs != 1 || input < 0) return Run(args);

    Args pre;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "-c" || a == "-fsyntax-only") continue;
        if (a == "-o") {
            ++k;
            continue;
        }
        pre.push_back(a);
    }
    if (deps && !depFile) {
        // clang's own default: the object's name with .d
        const size_t dot = object.rfind('.');
        pre.insert(pre.end(), {"-MF", (dot == std::string::npos ? object : object.substr(0, dot)) + ".d"});
    }
    if (deps && !depTarget && !object.empty()) pre.insert(pre.end(), {"-MT", object});
    pre.insert(pre.end(), {"-E", "-frewrite-includes", "-Wno-unused-command-line-argument", "-o", "-"});
    int status = 0;
    const std::string expanded = RunCapture(pre, &status);
    if (status != 0) return status;

    Rewriter rewriter(expanded);
    const std::string rewritten = rewriter.Run();
    if (!rewriter.Changed()) {
        // Nothing to spell: the source compiles as it is (its dependencies are written).
        return Run(WithoutDependencyFlags(args, input, {}));
    }

    // In a folder of its own beside the object, under the source's own name (which names the
    // module's constructors); removed once compiled (kept after a failure with LUMEN_GBK_KEEP set).
    std::string folder;
    if (!object.empty()) {
        // Named by the process too: units of different targets can share an object's name (the
        // syntax checks run them all in one folder at once).
        folder = object + ".gbk" + std::to_string(getpid());
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) Fail("cannot make " + folder);
    } else {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumen-gbk-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a temporary folder");
        folder = pattern;
    }
    const std::string& source = args[static_cast<size_t>(input)];
    const size_t slash = source.rfind('/');
    const std::string path = folder + "/" + (slash == std::string::npos ? source : source.substr(slash + 1));
    // The debug information names the source, not the rewritten text (a relative name would be
    // taken as relative to the text's folder).
    std::string mainFile = source;
    if (mainFile[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) Fail("getcwd failed");
        mainFile = std::string(cwd) + "/" + source;
    }
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(rewritten.data(), static_cast<std::streamsize>(rewritten.size()));
        if (!out) Fail("cannot write " + path);
    }
    const int result =
        Run(WithoutDependencyFlags(args, input, {"-Xclang", "-main-file-name", "-Xclang", mainFile, "-x", "c++", path}));
    if (result == 0 || std::getenv("LUMEN_GBK_KEEP") == nullptr) {
        unlink(path.c_str());
        rmdir(folder.c_str());
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) Fail("usage: lumen-gbk-clang COMPILER ARGS...");
    // A file given as the only argument is rewritten to standard output (to look at the result).
    if (argc == 3 && std::string_view(argv[1]) == "--rewrite") {
        const std::string text = ReadFile(argv[2]);
        Rewriter rewriter(text);
        const std::string out = rewriter.Run();
        std::fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    }
    return Compile(Args(argv + 1, argv + argc));
}
