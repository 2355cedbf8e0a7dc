namespace kelmo {}
