#include "platform/SignalHandling.h"

SignalWatch::SignalWatch(std::function<void(int)> onSignal) : OnSignal(std::move(onSignal)) {}

SignalWatch::~SignalWatch() = default;

void SignalWatch::Drain() {}

void IgnoreFileSizeSignal() {}
