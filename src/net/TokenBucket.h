#pragma once
// TokenBucket: a rate limit that allows short bursts. It holds up to `burst`
// tokens and gains `perSecond` of them a second; each thing allowed takes
// one, and with none left the thing is refused. Times are seconds on any
// steady clock the caller keeps; a clock that goes back gains nothing.

namespace net {

class TokenBucket {
public:
    TokenBucket(double perSecond, double burst)
        : perSecond_(perSecond), burst_(burst), tokens_(burst) {}

    // True, taking a token, when one is there at `now`.
    bool take(double now) {
        if (now > last_) {
            tokens_ = tokens_ + (now - last_) * perSecond_;
            tokens_ = tokens_ > burst_ ? burst_ : tokens_;
            last_ = now;
        }
        if (tokens_ < 1.0) {
            return false;
        }
        tokens_ -= 1.0;
        return true;
    }

private:
    double perSecond_;
    double burst_;
    double tokens_;
    double last_ = 0.0;
};

} // namespace net
