# tallyfox: type=1307 total=8 code=5 comment=4 mixed=1 blank=0
class demo {
  /* Block
     comment */
  package { 'nginx': ensure => installed } # the web server
  file { '/etc/motd': content => "Hello # not a comment \"x\"" }
  $msg = 'it\'s'
}
