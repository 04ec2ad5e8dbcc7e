// The destructors of thread_local objects on WASI. Its programs have one thread, whose end is
// the program's, and the C++ runtime registers such destructors only where the system has
// threads of its own (Linux): without this, a program with a thread_local std::string does not
// link. They run at exit, in the reverse order of construction among the static objects'
// destructors, as the C++ runtime runs them for a program's only thread.
extern "C" {

int __cxa_atexit(void (*destructor)(void*), void* object, void* module) noexcept;

int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* module) noexcept {
    return __cxa_atexit(destructor, object, module);
}

}  // extern "C"
