// A handler is a plain function with its owner and one whole-number argument.
//
// We keep handlers as comparable values rather than std::function: attaching a handler
// that is already attached must be recognised as the same one (one press runs it once),
// and twelve press handlers that differ only in their motif number are one function
// with twelve arguments, not twelve closures.
#pragma once

namespace trivelo::clips {

struct Handler {
    void (*fn)(void* owner, int arg) = nullptr;
    void* owner = nullptr;
    int arg = 0;

    bool operator==(const Handler&) const = default;
    explicit operator bool() const { return fn != nullptr; }
    void operator()() const { fn(owner, arg); }
};

// A fixed-capacity set of handlers in the order they were added. Adding one that is
// already there has no effect; the capacity is fixed so that nothing is allocated
// after start-up.
template <int Capacity>
class HandlerSet {
public:
    void add(Handler h)
    {
        for (int i = 0; i < count_; ++i)
            if (items_[i] == h) return;
        if (count_ < Capacity) items_[count_++] = h;
    }
    void clear() { count_ = 0; }
    int size() const { return count_; }
    const Handler& operator[](int i) const { return items_[i]; }

    // Runs every handler in order; a handler added while running runs too.
    void runAll() const
    {
        for (int i = 0; i < count_; ++i) items_[i]();
    }

private:
    Handler items_[Capacity] {};
    int count_ = 0;
};

} // namespace trivelo::clips
