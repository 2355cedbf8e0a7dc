#pragma once

namespace kelmo {

// Sets the main window's validation guard for the lifetime of a handler: a loss of focus while it
// is set (the focus changes that the handler's own validation and messages cause) does not
// validate again. Scopes nest.
class GuardScope {
 public:
  explicit GuardScope(bool& guard) : m_guard(guard), m_previous(guard) { m_guard = true; }
  ~GuardScope() { m_guard = m_previous; }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;

 private:
  bool& m_guard;
  bool m_previous;
};

}  // namespace kelmo
