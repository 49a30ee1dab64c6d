#!/usr/bin/perl
# What a catalogue says, read straight from its .po file, for checking the
# program's output against it.
#   catalogue.pl PO translate       stdin with every msgid of more than one
#                                   line in it replaced by its msgstr
#   catalogue.pl PO fill MSGID ARG  the msgstr of MSGID (or MSGID itself when
#                                   the catalogue lacks it) with each %s
#                                   replaced by the next ARG
use strict;
use warnings;
binmode(STDIN);
binmode(STDOUT);

my ($po, $mode, @rest) = @ARGV;
my %text;
my ($id, $str, $field);
sub unquote {
    my ($s) = @_;
    $s =~ s/\\(.)/$1 eq 'n' ? "\n" : $1 eq 't' ? "\t" : $1/ge;
    return $s;
}
sub keep {
    $text{$id} = $str if defined $id && $id ne '' && defined $str && $str ne '';
}
open(my $in, '<:raw', $po) or die "$po: $!";
while (my $line = <$in>) {
    chomp $line;
    if ($line =~ /^msgid "(.*)"$/) {
        keep();
        ($id, $str, $field) = (unquote($1), undef, 'id');
    } elsif ($line =~ /^msgstr "(.*)"$/) {
        ($str, $field) = (unquote($1), 'str');
    } elsif ($line =~ /^"(.*)"$/ && defined $field) {
        if ($field eq 'id') { $id .= unquote($1) } else { $str .= unquote($1) }
    }
}
keep();

if ($mode eq 'translate') {
    local $/;
    my $out = <STDIN>;
    for my $from (grep { /\n./ } keys %text) {
        my $at = index($out, $from);
        substr($out, $at, length($from)) = $text{$from} if $at >= 0;
    }
    print $out;
} elsif ($mode eq 'fill') {
    my ($msgid, @args) = @rest;
    my $t = exists $text{$msgid} ? $text{$msgid} : $msgid;
    $t =~ s/%s/@args ? shift @args : '%s'/ge;
    print $t;
} else {
    die "catalogue.pl: unknown mode $mode\n";
}
