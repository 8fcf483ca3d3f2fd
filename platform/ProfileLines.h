#pragma once
// The line structure of a profile file, found in place: positions into the
// file's bytes instead of copies of its lines, so that a file of millions of
// lines costs no more memory than its bytes. Shared by the reader and the
// writer of platform/ProfileFile.
#include <QByteArray>

#include <cstring>

namespace kivo::profile_lines {

struct Range {
    qsizetype begin = 0;
    qsizetype end = 0;
};

struct Line {
    qsizetype begin = 0; // first byte of the line
    qsizetype end = 0;   // end of the line's text, before its line end
    qsizetype next = 0;  // first byte after the line end
};

// The profile functions treat these bytes as blanks around names, around the
// "=" and around values.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || (c >= 0x0A && c <= 0x0D) || c == 0x1A; }
// The blanks that can stand inside a line (CR and LF end it).
inline bool isInlineBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1A; }

inline Range trimRange(const char *d, qsizetype b, qsizetype e) {
    while (b < e && isBlank(d[b]))
        ++b;
    while (e > b && isBlank(d[e - 1]))
        --e;
    return {b, e};
}

// Where the text starts: after a UTF-8 byte-order mark, which the profile
// functions skip.
inline qsizetype textStart(const QByteArray &content) { return content.startsWith("\xEF\xBB\xBF") ? 3 : 0; }

inline qsizetype find(const char *d, qsizetype from, qsizetype to, char c) {
    if (from >= to)
        return -1;
    const void *p = std::memchr(d + from, c, size_t(to - from));
    return p ? static_cast<const char *>(p) - d : -1;
}

inline qsizetype findLast(const char *d, qsizetype from, qsizetype to, char c) {
    if (from >= to)
        return -1;
    const void *p = ::memrchr(d + from, c, size_t(to - from));
    return p ? static_cast<const char *>(p) - d : -1;
}

// Lines of d[0, n) at increasing positions (CR LF, LF and CR end a line).
// The next LF is remembered, so that a walk through a file of CR-only lines
// does not search for an LF at every line.
class LineEnds {
  public:
    LineEnds(const char *d, qsizetype n) : d_(d), n_(n) {}
    Line lineAt(qsizetype begin) {
        if (lf_ < begin) {
            lf_ = find(d_, begin, n_, '\n');
            if (lf_ < 0)
                lf_ = n_;
        }
        const qsizetype cr = find(d_, begin, lf_, '\r');
        const qsizetype end = cr >= 0 ? cr : lf_;
        qsizetype next = end;
        if (end < n_)
            next = (d_[end] == '\r' && end + 1 < n_ && d_[end + 1] == '\n') ? end + 2 : end + 1;
        return {begin, end, next};
    }

  private:
    const char *d_;
    qsizetype n_;
    qsizetype lf_ = -1;
};

// The name of a header line whose first byte after blanks is "[" at t: up to
// the last "]" of the line, cut at a NUL, without blanks. Empty end when the
// line has no "]" after the "[" (then it is an ordinary key line).
inline bool headerName(const char *d, const Line &line, qsizetype t, Range &name) {
    const qsizetype close = findLast(d, t + 1, line.end, ']');
    if (close < 0)
        return false;
    const qsizetype nul = find(d, t + 1, close, '\0');
    name = trimRange(d, t + 1, nul >= 0 ? nul : close);
    return true;
}

struct Header {
    Line line;
    Range name;
};

// The section headers of a file, in order. Only lines holding a "[" are
// looked at, so the walk costs little more than a search for that byte.
class HeaderScanner {
  public:
    HeaderScanner(const char *d, qsizetype n, qsizetype start)
        : d_(d), n_(n), start_(start), pos_(start), ends_(d, n) {}
    bool next(Header &h) {
        while (pos_ < n_) {
            const qsizetype t = find(d_, pos_, n_, '[');
            if (t < 0)
                break;
            qsizetype b = t;
            while (b > start_ && isInlineBlank(d_[b - 1]))
                --b;
            if (b > start_ && d_[b - 1] != '\r' && d_[b - 1] != '\n') {
                pos_ = t + 1; // not the first byte of its line
                continue;
            }
            const Line line = ends_.lineAt(b);
            pos_ = line.next;
            if (headerName(d_, line, t, h.name)) {
                h.line = line;
                return true;
            }
        }
        pos_ = n_;
        return false;
    }

  private:
    const char *d_;
    qsizetype n_;
    qsizetype start_;
    qsizetype pos_;
    LineEnds ends_;
};

struct KeyLine {
    Line line;
    Range name; // cut at a NUL, without blanks
    bool hasValue = false;
    Range value; // without blanks, quotes still on
};

// The key line whose text starts (after blanks) at t.
inline KeyLine parseKeyLine(const char *d, const Line &line, qsizetype t) {
    KeyLine k;
    k.line = line;
    const qsizetype eq = find(d, t, line.end, '=');
    const qsizetype nameEnd = eq >= 0 ? eq : line.end;
    const qsizetype nul = find(d, t, nameEnd, '\0');
    k.name = trimRange(d, t, nul >= 0 ? nul : nameEnd);
    if (eq >= 0) {
        k.hasValue = true;
        k.value = trimRange(d, eq + 1, line.end);
    }
    return k;
}

inline qsizetype skipInlineBlanks(const char *d, qsizetype t, qsizetype end) {
    while (t < end && isInlineBlank(d[t]))
        ++t;
    return t;
}

// The key line that starts at begin, in a file or section ending at limit.
inline KeyLine keyLineAt(const char *d, qsizetype begin, qsizetype limit) {
    const Line line = LineEnds(d, limit).lineAt(begin);
    return parseKeyLine(d, line, skipInlineBlanks(d, begin, line.end));
}

// The key lines (every line that is neither blank nor a header) from begin
// to limit; with StopAtHeader the walk ends at the next header line.
class KeyLines {
  public:
    enum Mode { WholeRange, StopAtHeader };
    KeyLines(const char *d, qsizetype begin, qsizetype limit, Mode mode = WholeRange)
        : d_(d), pos_(begin), limit_(limit), mode_(mode), ends_(d, limit) {}
    bool next(KeyLine &k) {
        while (pos_ < limit_) {
            const Line line = ends_.lineAt(pos_);
            pos_ = line.next;
            const qsizetype t = skipInlineBlanks(d_, line.begin, line.end);
            if (t == line.end)
                continue;
            Range ignored;
            if (mode_ == StopAtHeader && d_[t] == '[' && headerName(d_, line, t, ignored)) {
                pos_ = limit_;
                return false;
            }
            k = parseKeyLine(d_, line, t);
            return true;
        }
        return false;
    }

  private:
    const char *d_;
    qsizetype pos_;
    qsizetype limit_;
    Mode mode_;
    LineEnds ends_;
};

} // namespace kivo::profile_lines
