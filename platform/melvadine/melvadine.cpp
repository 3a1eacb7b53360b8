// The error-text library holds string resources only.
