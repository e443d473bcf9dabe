/*
 * Cuts a polyline into dashes while leaving out the parts outside a visible box. Vertices are
 * collected first, the first rewind cuts them into a stored list, and vertex plays that list back.
 * The dash phase runs on from segment to segment, and over hidden stretches it is advanced by
 * arithmetic instead of dash by dash, so visible dashes fall where they would without the box.
 */
#include "graphics/clipped_dash.h"

#include <cmath>

#include "base/math.h"
#include "graphics/segment_clip.h"

namespace kx {

struct ClippedDashGenerator::Phase {
    int piece = 0;      // even: a dash, odd: a gap
    double rest = 0;    // what is left of the current piece
    bool open = false;  // a dash has been started and not ended
};

void ClippedDashGenerator::add_dash(double dash, double gap) {
    // A pair that no longer fits is ignored. Lengths are stored in pairs, which is why an even
    // index is a dash.
    if (pieces_ + 2 > kMaxDashPieces) return;
    lengths_[pieces_++] = dash > 0 ? dash : 0;
    lengths_[pieces_++] = gap > 0 ? gap : 0;
}

void ClippedDashGenerator::scale(double factor) {
    for (int i = 0; i < pieces_; ++i)
        lengths_[i] *= factor;
}

void ClippedDashGenerator::visible_box(double x1, double y1, double x2, double y2) {
    hasBox_ = true;
    box_[0] = std::fmin(x1, x2);
    box_[1] = std::fmin(y1, y2);
    box_[2] = std::fmax(x1, x2);
    box_[3] = std::fmax(y1, y2);
}

void ClippedDashGenerator::remove_all() {
    source_.remove_all();
    closed_ = 0;
    ready_ = false;
}

void ClippedDashGenerator::add_vertex(double x, double y, unsigned cmd) {
    ready_ = false;
    if (agg::is_move_to(cmd))
        source_.modify_last(agg::vertex_dist(x, y));
    else if (agg::is_vertex(cmd))
        source_.add(agg::vertex_dist(x, y));
    else
        closed_ = agg::get_close_flag(cmd);
}

void ClippedDashGenerator::rewind(unsigned) {
    // The cut is kept until add_vertex or remove_all clears the flag. Changing dashes, scale or
    // box does not clear it.
    if (!ready_) {
        source_.close(closed_ != 0);
        Cut();
        ready_ = true;
    }
    outVertex_ = 0;
}

unsigned ClippedDashGenerator::vertex(double* x, double* y) {
    if (!ready_) rewind(0);
    if (outVertex_ >= out_.size()) return agg::path_cmd_stop;
    const OutVertex& v = out_[outVertex_++];
    *x = v.x;
    *y = v.y;
    return v.cmd;
}

// Liang-Barsky: the part of a-b inside the box, as parameters t0 <= t1.
bool ClippedDashGenerator::Clip(const agg::vertex_dist& a, const agg::vertex_dist& b, double& t0,
                                double& t1) const {
    return ClipSegmentRange(a.x, a.y, b.x, b.y, box_, t0, t1) && t0 < t1;
}

void ClippedDashGenerator::Cut() {
    out_.remove_all();
    const unsigned n = source_.size();
    if (n < 2) return;
    double period = 0;
    for (int i = 0; i < pieces_; ++i)
        period += lengths_[i];
    // Written as a negation so that a NaN period also ends up here, where the line is passed on
    // undashed.
    if (!(period >= kMinDashPeriod)) {
        for (unsigned i = 0; i < n; ++i)
            out_.add({source_[i].x, source_[i].y,
                      i == 0 ? unsigned(agg::path_cmd_move_to) : unsigned(agg::path_cmd_line_to)});
        if (closed_) out_.add({0, 0, unsigned(agg::path_cmd_end_poly) | agg::path_flags_close});
        return;
    }
    Phase phase{0, lengths_[0], false};
    for (unsigned i = 0; i + 1 < n; ++i)
        CutSegment(source_[i], source_[i + 1], phase);
    if (closed_) CutSegment(source_[n - 1], source_[0], phase);
}

void ClippedDashGenerator::CutSegment(const agg::vertex_dist& a, const agg::vertex_dist& b, Phase& phase) {
    const double len = MathSqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    if (!std::isfinite(len) || len <= 0) return;
    auto at = [&](double pos, unsigned cmd) {
        out_.add({a.x + (b.x - a.x) * pos / len, a.y + (b.y - a.y) * pos / len, cmd});
    };
    auto next = [&] {
        phase.piece = (phase.piece + 1) % pieces_;
        phase.rest = lengths_[phase.piece];
    };
    // Carries the phase over `s` pixels that nobody sees; an open dash ends where they begin.
    auto skip = [&](double from, double s) {
        if (phase.open) {
            at(from, agg::path_cmd_line_to);
            phase.open = false;
        }
        if (s < phase.rest) {
            phase.rest -= s;
            return;
        }
        s -= phase.rest;
        next();
        double period = 0;
        for (int i = 0; i < pieces_; ++i)
            period += lengths_[i];
        // The position is now at the start of a piece, so whole periods change nothing. With dash
        // 6 and gap 4, skipping 1003 from the start leaves 997 after the first dash, then 7; the
        // gap takes 4, and 3 pixels of the next dash remain.
        s = std::fmod(s, period);
        while (s >= phase.rest) {
            s -= phase.rest;
            next();
        }
        phase.rest -= s;
    };
    auto walk = [&](double pos, double to) {
        while (pos < to) {
            const bool dash = phase.piece % 2 == 0;
            // A zero-length dash starts nothing, and a dash resumed after a hidden stretch gets a
            // fresh move.
            if (dash && !phase.open && phase.rest > 0) {
                at(pos, agg::path_cmd_move_to);
                phase.open = true;
            }
            const double step = std::fmin(phase.rest, to - pos);
            pos += step;
            phase.rest -= step;
            if (phase.rest <= 0) {
                if (phase.open) at(pos, agg::path_cmd_line_to);
                phase.open = false;
                next();
            }
        }
        // The dash stays open here, so it bends round the corner into the next segment. With dash
        // 6 and gap 4, a segment of 15 draws 0-6 and 10-15 and carries 1 pixel over.
        if (phase.open) at(to, agg::path_cmd_line_to);
    };

    double t0 = 0, t1 = 1;
    if (hasBox_ && !Clip(a, b, t0, t1)) {
        skip(0, len);
        return;
    }
    // Hidden start, visible middle and hidden end must be taken in this order, because each moves
    // the same phase on.
    if (t0 > 0) skip(0, t0 * len);
    walk(t0 * len, t1 * len);
    if (t1 < 1) skip(t1 * len, (1 - t1) * len);
}

}  // namespace kx
