"""The sequential probability ratio test of a match played in game pairs.

A game pair (one opening, each engine once with White) scores 0, 1/2, 1,
3/2 or 2 points for the first engine; the five counts of those outcomes (the
pentanomial counts, fewest points first) carry the correlation of the two
games of a pair that the game counts alone lose. The log-likelihood ratio is
the generalised one: under each hypothesis the distribution of the pair
scores closest to the observed one (maximum likelihood) whose mean is the
hypothesis' expected score, with the logistic Elo model (score
1 / (1 + 10^(-elo/400))). This is the arithmetic that fastchess and fishtest
report as LLR; the bounds are Wald's, log(beta / (1 - alpha)) and
log((1 - beta) / alpha).

Pure arithmetic, without dask, so that the tests and the pipeline's steps
import it alike.
"""
import math

PAIR_SCORES = (0.0, 0.25, 0.5, 0.75, 1.0)  # a pair's points out of 2, halved


def expected_score(elo):
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def bounds(alpha, beta):
    """(lower, upper): accept H0 at or below lower, H1 at or above upper."""
    return math.log(beta / (1.0 - alpha)), math.log((1.0 - beta) / alpha)


def _closest_with_mean(p, s):
    """The distribution q = p_i / (1 + lam (a_i - s)) with mean s: the one of
    the largest likelihood of the observed frequencies p among those with
    mean s. lam is bracketed where every q_i stays positive and found by
    bisection (the mean falls as lam rises)."""
    seen = [a for a, pi in zip(PAIR_SCORES, p) if pi > 0]
    lo = -1.0 / (max(seen) - s) if max(seen) > s else -1e9
    hi = 1.0 / (s - min(seen)) if min(seen) < s else 1e9
    lo, hi = lo * (1 - 1e-12), hi * (1 - 1e-12)

    def mean_gap(lam):
        return sum(pi * (a - s) / (1.0 + lam * (a - s)) for a, pi in zip(PAIR_SCORES, p))

    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if mean_gap(mid) > 0:
            lo = mid
        else:
            hi = mid
    lam = 0.5 * (lo + hi)
    return [pi / (1.0 + lam * (a - s)) for a, pi in zip(PAIR_SCORES, p)]


def llr(pentanomial, elo0, elo1):
    """The log-likelihood ratio of elo1 against elo0 given the pentanomial
    counts, 0 before the first pair. An outcome not seen yet counts as a
    thousandth of a pair, as fishtest does: without it a few pairs that all
    ended alike would give the hypotheses outside their range a likelihood
    of zero and an unbounded ratio."""
    if sum(pentanomial) == 0:
        return 0.0
    counts = [c if c > 0 else 1e-3 for c in pentanomial]
    n = sum(counts)
    p = [c / n for c in counts]
    q0 = _closest_with_mean(p, expected_score(elo0))
    q1 = _closest_with_mean(p, expected_score(elo1))
    return n * sum(pi * math.log(b / a) for pi, a, b in zip(p, q0, q1) if pi > 0)


def elo_interval(pentanomial):
    """(elo, low, high) of the pair scores with the 95 % interval, or None
    before two different pair outcomes."""
    n = sum(pentanomial)
    if n == 0 or sum(1 for c in pentanomial if c) < 2:
        return None
    mean = sum(a * c for a, c in zip(PAIR_SCORES, pentanomial)) / n
    var = sum(c * (a - mean) ** 2 for a, c in zip(PAIR_SCORES, pentanomial)) / n
    half = 1.959964 * math.sqrt(var / n)

    def elo(s):
        s = min(max(s, 1e-6), 1 - 1e-6)
        return -400.0 * math.log10(1.0 / s - 1.0)

    return elo(mean), elo(mean - half), elo(mean + half)


def decision(value, alpha, beta):
    """"H1", "H0" or None (go on) for an LLR."""
    lower, upper = bounds(alpha, beta)
    if value >= upper:
        return "H1"
    if value <= lower:
        return "H0"
    return None
