/*
 * Works out the cues at a seam from two scores. seamCues first finds the chords on either side,
 * because lineAcross needs them to spell the two notes and to judge whether the landing resolves.
 * The lead's step is measured apart from that line, from the lead parts alone. The song's order is
 * the one source for songSeams, and successors filters that set.
 */
#include "seams.hpp"

#include <cstdlib>

namespace trivelo::music {

namespace {

// Channel 9, counted from 0, is General MIDI's drum channel, where keys pick drums rather than
// pitches.
bool melodic(const Part& p) { return p.channel != 9 && p.role != Role::accompaniment; }

// The part's last note: the latest to begin, the highest of a chord.
const Note* lastNote(const Score& s, int part)
{
    const Note* last = nullptr;
    for (const Note& n : s.notes)
        if (n.part == part && (!last || last->beat < n.beat || (last->beat == n.beat && n.key > last->key))) last = &n;
    return last;
}

// On a shared beat the highest key wins, as in lastNote, so the lead's step compares top note with
// top note.
const Note* firstNote(const Score& s, int part)
{
    const Note* first = nullptr;
    for (const Note& n : s.notes)
        if (n.part == part && (!first || n.beat < first->beat || (n.beat == first->beat && n.key > first->key))) first = &n;
    return first;
}

int leadOf(const Score& s)
{
    for (std::size_t i = 0; i < s.parts.size(); ++i)
        if (s.parts[i].role == Role::lead) return static_cast<int>(i);
    return -1;
}

Line lineAcross(const Score& from, const Score& to, const Chord& last, const Chord& next)
{
    Line best;
    int bestRank = -1; // 2 resolves, 1 lands elsewhere, 0 hangs
    // Beats count from 1: a fragment of 4 beats ends at 5, and its last half beat starts at 9/2 =
    // 4.5.
    const Beat lastHalf {2 * from.beats + 1, 2};
    for (std::size_t p = 0; p < from.parts.size(); ++p) {
        if (!melodic(from.parts[p])) continue;
        const Note* n = lastNote(from, static_cast<int>(p));
        if (!n || endOf(*n) < lastHalf) continue;
        Line line {from.parts[p].name, n->key, -1, false, last.spell(n->key), ""};
        for (const Note& m : to.notes) {
            const Part& q = to.parts[m.part];
            if (!melodic(q) || q.program != from.parts[p].program || !(m.beat == Beat {1, 1})) continue;
            // Of several downbeat notes the nearest in pitch is kept; on a tie, the first in the
            // score.
            if (line.to < 0 || std::abs(m.key - n->key) < std::abs(line.to - n->key)) line.to = m.key;
        }
        const int step = std::abs(line.to - line.from);
        // With no landing, to is still -1 and step means nothing, so the test of to must stay.
        line.resolves = line.to >= 0 && step >= 1 && step <= 2 && next.contains(line.to % 12);
        if (line.to >= 0) line.toName = next.spell(line.to);
        const int rank = line.resolves ? 2 : line.to >= 0 ? 1 : 0;
        // Strictly greater, so among equal ranks the earlier part wins; starting from -1 lets even
        // a hanging line beat none.
        if (rank > bestRank) bestRank = rank, best = line;
    }
    return best;
}

} // namespace

std::string Line::text() const
{
    if (part.empty()) return "-";
    if (to < 0) return part + " " + fromName + " hangs";
    return part + " " + fromName + ">" + toName + (resolves ? " resolves" : " lands");
}

SeamCues seamCues(const Score& from, const Score& to)
{
    SeamCues c;
    c.last = endChord(from);
    c.next = startChord(to);
    c.fit = fit(c.last, c.next);
    c.line = lineAcross(from, to, c.last, c.next);
    const int a = leadOf(from), b = leadOf(to);
    const Note* x = a >= 0 ? lastNote(from, a) : nullptr;
    const Note* y = b >= 0 ? firstNote(to, b) : nullptr;
    if (x && y) c.leadStep = y->key - x->key, c.hasLeadStep = true;
    // A shorter beat is a faster tempo: 24000 frames into 20000 gives +20 percent.
    c.tempoStep = 100.0 * (from.beatFrames() / to.beatFrames() - 1.0);
    return c;
}

std::set<std::pair<int, int>> songSeams()
{
    constexpr auto order = songOrder();
    std::set<std::pair<int, int>> seams;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) seams.insert({order[i], order[i + 1]});
    return seams;
}

std::vector<int> successors(int n)
{
    std::vector<int> next;
    for (const auto& [a, b] : songSeams())
        if (a == n) next.push_back(b);
    return next;
}

std::vector<Score> loadScores(const std::string& directory)
{
    std::vector<Score> scores;
    // Fragment n lands at index n - 1, whereas the renders are kept at index n.
    for (int n = 1; n <= fragmentCount; ++n)
        scores.push_back(loadScore(directory + "/fragm" + std::to_string(n) + ".score"));
    return scores;
}

} // namespace trivelo::music
