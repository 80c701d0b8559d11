// Compiles nothing of its own: the target it belongs to precompiles the
// headers the test programs share.
