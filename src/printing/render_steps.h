#pragma once
// RenderSteps: a drawing of the preview that can hand the interface thread
// back between its steps. A renderer is a coroutine returning RenderSteps;
// "co_yield kRenderStep" ends a step, and Resume() runs the drawing to the
// end of its next one. Resumed to its end without a pause, a drawing draws
// what it draws in steps: the steps only say where the window may breathe.
#include <coroutine>
#include <exception>
#include <utility>

struct RenderStep {};
inline constexpr RenderStep kRenderStep{};

class [[nodiscard]] RenderSteps {
public:
    struct promise_type {
        RenderSteps get_return_object() { return RenderSteps(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(RenderStep) noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { failure = std::current_exception(); }
        std::exception_ptr failure;
    };
    using Handle = std::coroutine_handle<promise_type>;

    RenderSteps() = default;
    RenderSteps(RenderSteps&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    RenderSteps& operator=(RenderSteps&& other) noexcept {
        if (this != &other) {
            Stop();
            h_ = std::exchange(other.h_, {});
            running_ = false;
        }
        return *this;
    }
    RenderSteps(const RenderSteps&) = delete;
    RenderSteps& operator=(const RenderSteps&) = delete;
    ~RenderSteps() { Stop(); }

    // Runs the next step; false once the drawing has ended. An exception the
    // drawing raised comes out here, and the drawing has then ended. Asked
    // while a step runs (from a message box the step shows), it runs nothing.
    bool Resume() {
        if (Done()) return false;
        if (running_) return true;
        running_ = true;
        h_.resume();
        running_ = false;
        if (std::exception_ptr failure = std::exchange(h_.promise().failure, {})) std::rethrow_exception(failure);
        return !h_.done();
    }
    bool Done() const { return !h_ || h_.done(); }
    // A step is running now.
    bool Running() const { return running_; }
    // Abandons the drawing where it stands.
    void Stop() {
        if (h_) h_.destroy();
        h_ = {};
    }
    // Runs the drawing to its end.
    void Finish() {
        while (Resume()) {}
    }

private:
    explicit RenderSteps(Handle h) : h_(h) {}
    Handle h_;
    bool running_ = false;
};
